#pragma once
// The program's one document. It holds the whole device model, one DeviceData,
// and is never modified through the document: the PC preset files are read
// and written by the view's own commands, over the two format routines here.
#include "model/DeviceData.h"

namespace qx {
class Archive;
}

#include <QObject>
#include <QString>

class QuorixDoc : public QObject {
public:
    QuorixDoc();
    ~QuorixDoc() override;

    // The new-document step: the title becomes "" (the frame's title stays the
    // program's name).
    bool OnNewDocument();

    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title) { m_strTitle = title; }
    bool IsModified() const { return false; }

    DeviceData& GetDeviceData() { return m_deviceData; }

    // The two PC file formats, one routine each for both directions, chosen
    // by the archive's mode. Storing packs the model into the current image
    // and writes the file's bytes; loading reads at most the largest file
    // prefix a load needs and applies it only when the whole file is right.
    // 1 on success; 0 when the file is wrong (nothing changed) or a write
    // failed. The caller holds g_csSendQueue.
    int ExchangePresetFile(qx::Archive& ar);
    int ExchangeAllPresetsFile(qx::Archive& ar);

private:
    DeviceData m_deviceData;
    QString m_strTitle;
};
