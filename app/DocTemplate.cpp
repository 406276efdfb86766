#include "app/DocTemplate.h"

#include "app/ChildFrm.h"
#include "app/QuorixDoc.h"

CView::CView(CChildFrame* frame, QuorixDoc* document) : QWidget(frame), m_pDocument(document)
{
}

CChildFrame* CView::GetParentFrame() const
{
    return static_cast<CChildFrame*>(parentWidget());
}

CMultiDocTemplate::CMultiDocTemplate(int resourceId, DocumentFactory document, FrameFactory frame,
                                     ViewFactory view)
    : m_nIDResource(resourceId),
      m_makeDocument(std::move(document)),
      m_makeFrame(std::move(frame)),
      m_makeView(std::move(view))
{
}

// Whatever is still open goes at once, in the order of a close.
CMultiDocTemplate::~CMultiDocTemplate()
{
    delete m_pView.data();
    delete m_pChildFrame.data();
    delete m_pDocument.data();
}

QString CMultiDocTemplate::GetDocString(DocStringIndex index) const
{
    return DocStringField(kDocTemplateString, index);
}

QString CMultiDocTemplate::DocStringField(const QString& docString, DocStringIndex index)
{
    return docString.section(u'\n', index, index);
}

QuorixDoc* CMultiDocTemplate::OpenUntitled(QWidget* clientArea)
{
    auto* document = m_makeDocument();
    if (!document->OnNewDocument()) {
        delete document;
        return nullptr;
    }
    m_pDocument = document;
    m_pChildFrame = m_makeFrame(clientArea);
    m_pView = m_makeView(m_pChildFrame, document);
    m_pView->OnInitialUpdate();
    m_pChildFrame->show();
    return document;
}

void CMultiDocTemplate::CloseAllDocuments()
{
    if (m_pView)
        m_pView->OnDestroy();
    const auto close = [](auto& pointer) {
        if (pointer)
            pointer->deleteLater();
        pointer = nullptr;
    };
    close(m_pView);
    close(m_pChildFrame);
    close(m_pDocument);
}
