#pragma once
// The document template: the one kind of document the program opens, with
// the child frame and the view that show it.
//
// Opening the untitled document creates the document and runs its
// new-document step, creates the child frame in the main frame's child area
// and the view inside it, runs the view's initial update once and shows the
// child frame. Closing destroys the view, then the child frame, then the
// document, each with deleteLater, so a close started from a control of the
// view never deletes that control under itself.
#include "app/ChildFrame.h"
#include "app/QuorixDoc.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// The base of every view the template makes.
class View : public QWidget {
public:
    View(ChildFrame* frame, QuorixDoc* document);

    QuorixDoc* GetDocument() const { return m_pDocument; }
    ChildFrame* GetParentFrame() const;

    // Runs once, after the view is created and before the child frame shows.
    virtual void OnInitialUpdate() {}
    // Runs once when the document closes, before the view is destroyed.
    virtual void OnDestroy() {}

private:
    QPointer<QuorixDoc> m_pDocument;
};

// String resource 129: the fields of the document type, '\n' between them.
inline const QString kDocTemplateString =
    QStringLiteral("\nQuorix\nQuorix\n\n\nQuorix.Document\nQuorix Document");

class MultiDocTemplate {
public:
    // The fields of the template's string, in their order.
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    using DocumentFactory = std::function<QuorixDoc*()>;
    using FrameFactory = std::function<ChildFrame*(QWidget* clientArea)>;
    using ViewFactory = std::function<View*(ChildFrame* frame, QuorixDoc* document)>;

    MultiDocTemplate(int resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view);
    ~MultiDocTemplate();
    MultiDocTemplate(const MultiDocTemplate&) = delete;
    MultiDocTemplate& operator=(const MultiDocTemplate&) = delete;

    int GetResourceId() const { return m_nIDResource; }
    QString GetDocString(DocStringIndex index) const;
    // One field of a document-type string; empty when it has no such field.
    static QString DocStringField(const QString& docString, DocStringIndex index);

    // Opens the untitled document in clientArea (the main frame's child
    // area); null when the new-document step fails.
    QuorixDoc* OpenUntitled(QWidget* clientArea);
    // Closes the open document, if any (see above).
    void CloseAllDocuments();

    QuorixDoc* GetDocument() const { return m_pDocument; }
    ChildFrame* GetChildFrame() const { return m_pChildFrame; }
    View* GetView() const { return m_pView; }

private:
    int m_nIDResource;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    QPointer<QuorixDoc> m_pDocument;
    QPointer<ChildFrame> m_pChildFrame;
    QPointer<View> m_pView;
};
