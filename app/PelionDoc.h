#pragma once
// The program's one document. It holds the whole device model, one CKTV_Data,
// and is never modified through the document: the PC preset files are read
// and written by their own commands.
#include "model/KTV_Data.h"

#include <QObject>
#include <QString>

class CPelionDoc : public QObject {
public:
    CPelionDoc();
    ~CPelionDoc() override;

    // The new-document step: the title becomes "" (the frame's title stays the
    // program's name).
    bool OnNewDocument();

    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title) { m_strTitle = title; }
    bool IsModified() const { return false; }

    CKTV_Data& GetKTVData() { return m_KTVData; }

private:
    CKTV_Data m_KTVData;
    QString m_strTitle;
};
