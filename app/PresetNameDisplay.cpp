// The current preset's name on its holders.
#include "app/PresetNameDisplay.h"

#include "controls/BitButton.h"
#include "controls/TextFormat.h"
#include "model/ChangeMark.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/ScreenState.h"
#include "model/SystemItems.h"
#include "model/TextFields.h"
#include "res/ResourceIds.h"

#include <QLineEdit>

QString PresetNameDisplay::CurrentImageName()
{
    // Held until the returned string is built, so the name bytes are not read while another holder
    // of the lock changes them.
    ModelLock lock;
    return FieldToString(CurrentPresetImage().bytes + PresetImage::kNameOffset, PresetImage::kNameSize);
}

void PresetNameDisplay::Attach(BitButton* button, QLineEdit* edit)
{
    m_btnPresetName = button;
    m_editName = edit;
}

void PresetNameDisplay::SetUp()
{
    // Both holders are used without a null check from here on, so Attach must have run first.
    m_btnPresetName->SetDisabledBitmaps(IDB_PRESET_NAME, IDB_PRESET_NAME_CHECKED);
    m_btnPresetName->SetDisabledTextFormat(DT_LEFT);
    m_btnPresetName->SetDisabledTextOffset(65);
    m_btnPresetName->setEnabled(false);
    SetCaption(QString(), false);
    m_fontName.CreateFont(26, FW_NORMAL, QStringLiteral("Arial"));
    m_editName->setFont(m_fontName);
}

// Keeps the two holders on the same text. It touches neither the image nor the pending mark;
// callers that want the name sent set that themselves.
void PresetNameDisplay::SetCaption(const QString& caption, bool checked)
{
    m_btnPresetName->SetWindowText(caption);
    m_btnPresetName->SetCheck(checked ? TRUE : FALSE);
    m_editName->setText(caption);
}

QString PresetNameDisplay::Caption() const
{
    return m_btnPresetName->GetWindowText();
}

bool PresetNameDisplay::IsChecked() const
{
    return m_btnPresetName->GetCheck() != FALSE;
}

void PresetNameDisplay::SetPresetName(const QString& text)
{
    // The caption comes from what NameCurrentPreset returns, not from `text`, so the holders show
    // the name as the model took it.
    const QString display = NameCurrentPreset(text);
    SetCaption(display, !display.isEmpty());
}

void PresetNameDisplay::ShowPresetName(int pending)
{
    const QString name = CurrentImageName();
    SetCaption(name, !name.isEmpty());
    SetPresetNamePending(pending);
}

void PresetNameDisplay::ShowPresetNameAfterRead()
{
    QString name = CurrentImageName();
    if (name.isEmpty()) {
        SetCaption(QString(), false);
        return;
    }
    // Only preset 0 is translated; a stored preset that happens to carry the same name keeps its
    // own spelling.
    if (CurrentPresetNumber() == 0 && name == CustomPresetName() && Chinese())
        name = QStringLiteral("自定义");
    SetCaption(name, true);
}

void PresetNameDisplay::ShowCurrentPresetName()
{
    const QString name = CurrentImageName();
    const bool custom = Chinese() && name == DefaultPresetName();
    // The check follows the image's name: an empty one leaves the button unchecked.
    SetCaption(custom ? QStringLiteral("自定义") : name, !name.isEmpty());
    SetPresetNamePending(1);
}

void PresetNameDisplay::OnDeviceNameChanged()
{
    SetCaption(Chinese() ? QStringLiteral("自定义") : DefaultPresetName(), true);
    SetPresetNamePending(1);
}

void PresetNameDisplay::ApplyLanguage(bool chinese)
{
    // Before the state is read, or with a stored preset current, the caption stays as it is.
    // Otherwise only an exact match is swapped, with its check kept; the image's name and the
    // pending mark are not touched.
    if (!MarkingChanges() || CurrentPresetNumber() != 0)
        return;
    if (chinese && Caption() == CustomPresetName())
        SetCaption(QStringLiteral("自定义"), IsChecked());
    else if (!chinese && Caption() == QStringLiteral("自定义"))
        SetCaption(CustomPresetName(), IsChecked());
}
