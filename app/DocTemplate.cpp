/*
 * Builds a document, its frame and its view through three factories and takes them down in reverse
 * order. The view is a child of the frame, so it goes first, and the QPointer members turn null
 * when an object is deleted elsewhere.
 */
#include "app/DocTemplate.h"

#include "app/ChildFrame.h"
#include "app/QuorixDoc.h"

View::View(ChildFrame* frame, QuorixDoc* document) : QWidget(frame), m_pDocument(document)
{
}

ChildFrame* View::GetParentFrame() const
{
    return static_cast<ChildFrame*>(parentWidget());
}

MultiDocTemplate::MultiDocTemplate(int resourceId, DocumentFactory document, FrameFactory frame,
                                     ViewFactory view)
    : m_nIDResource(resourceId),
      m_makeDocument(std::move(document)),
      m_makeFrame(std::move(frame)),
      m_makeView(std::move(view))
{
}

// Whatever is still open goes at once, in the order of a close.
MultiDocTemplate::~MultiDocTemplate()
{
    delete m_pView.data();
    delete m_pChildFrame.data();
    delete m_pDocument.data();
}

QString MultiDocTemplate::GetDocString(DocStringIndex index) const
{
    return DocStringField(kDocTemplateString, index);
}

QString MultiDocTemplate::DocStringField(const QString& docString, DocStringIndex index)
{
    // Fields count from 0: in kDocTemplateString index 0 is empty, 1 is "Quorix" and 5 is
    // "Quorix.Document".
    return docString.section(u'\n', index, index);
}

QuorixDoc* MultiDocTemplate::OpenUntitled(QWidget* clientArea)
{
    auto* document = m_makeDocument();
    // A failed document is deleted before any member is set, so no frame or view is made for it.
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

void MultiDocTemplate::CloseAllDocuments()
{
    if (m_pView)
        m_pView->OnDestroy();
    // The pointer is cleared at once although the object lives on until the event loop deletes it,
    // so a second close finds nothing to do.
    const auto close = [](auto& pointer) {
        if (pointer)
            pointer->deleteLater();
        pointer = nullptr;
    };
    close(m_pView);
    close(m_pChildFrame);
    close(m_pDocument);
}
