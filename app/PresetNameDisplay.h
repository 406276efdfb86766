#pragma once
// The current preset's name on its two holders in the view's top row: the
// name button (2770) and the name edit (1002), both hidden as the template
// has them. It names the current preset through the model
// (NameCurrentPreset) and shows the image's name after a read, a store, a
// file or the device's name change, "Custom" in the program's language.
//
// The view makes the two holders at their places in its z-order and hands
// them over (Attach); the PC-file commands and the state reader reach it
// through the view's PresetViewHost, the machine-preset dialog through its
// owner. It asks nothing of the view. User-interface thread only.
#include "platform/Display.h"

#include <QString>

class BitButton;
class QLineEdit;

class PresetNameDisplay {
public:
    PresetNameDisplay() = default;
    PresetNameDisplay(const PresetNameDisplay&) = delete;
    PresetNameDisplay& operator=(const PresetNameDisplay&) = delete;

    // The text of the current image's name field.
    static QString CurrentImageName();

    void Attach(BitButton* button, QLineEdit* edit);
    // The button's looks (disabled, its bitmaps and text place), no name
    // shown, and the edit's font.
    void SetUp();

    // The current preset named (NameCurrentPreset, model/PresetStore.h: the
    // single-byte characters of the first 13 bytes, or "Custom", in the
    // image's name field, sent next) and its display text on the holders.
    void SetPresetName(const QString& text);
    // The image's name on the holders; the name waits to be sent when
    // pending (SetPresetNamePending).
    void ShowPresetName(int pending);
    // The name a state read brought ("Custom" of the current preset reads
    // "自定义" in Chinese); nothing is sent.
    void ShowPresetNameAfterRead();
    // The current image's name on the holders ("Custom" reads "自定义" in
    // Chinese); the name is sent next.
    void ShowCurrentPresetName();
    // WM_DEVICE_NAME_CHANGED: "Custom" in the language, sent next.
    void OnDeviceNameChanged();
    // Once the device's state is read, a "Custom" current preset's caption
    // follows the language.
    void ApplyLanguage(bool chinese);

    QString Caption() const;
    bool IsChecked() const;
    BitButton* Button() const { return m_btnPresetName; }
    QLineEdit* Edit() const { return m_editName; }
    const qx::Font& Font() const { return m_fontName; }

private:
    void SetCaption(const QString& caption, bool checked);

    BitButton* m_btnPresetName = nullptr; // 2770
    QLineEdit* m_editName = nullptr;       // 1002
    qx::Font m_fontName;
};
