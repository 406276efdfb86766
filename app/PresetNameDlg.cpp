/*
 * Asks for a preset name, starting from the stored one. The caller sets m_nPreset before the
 * dialog is shown, since OnInitDialog uses it to fill the edit and the label. After OK the caller
 * reads m_strName; Cancel leaves it unchanged.
 */
#include "app/PresetNameDlg.h"

#include "controls/ChEnEdit.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/TextFields.h"
#include "platform/Text.h"

#include <QLabel>
#include <algorithm>
#include <QPushButton>

PresetNameDlg::PresetNameDlg(QWidget* parent) : ShellDialog(parent, {IDD, 135, 51, 9, false, false})
{
    const qx::DialogUnits du = Units();
    m_pLabel = new QLabel(this);
    m_pLabel->setGeometry(du.Rect(4, 10, 38, 8));
    m_pEdit = new ChEnEdit(this, IDC_NAME, du.Rect(43, 7, 79, 13));
    m_pOk = new QPushButton(this);
    m_pOk->setGeometry(du.Rect(10, 31, 50, 14));
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton(this);
    m_pCancel->setGeometry(du.Rect(75, 31, 50, 14));
    m_pCancel->setAutoDefault(false);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PresetNameDlg::OnInitDialog()
{
    m_pEdit->LimitText(kNameLimit);
    m_pEdit->SetAlignDbcs(0);
    // Preset numbers start at 1 and the array at 0: preset 3 reads entry 2. The clamp keeps the
    // index inside the array, so a 0 reads entry 0.
    const int index = std::clamp(m_nPreset, 1, kStoredPresetCount) - 1;
    m_pEdit->setText(FieldToString(StoredPresets()[index].bytes, PresetImage::kNameSize));
    m_pEdit->setFocus();
    setWindowTitle(LangText(QStringLiteral("请输入场景名"), QStringLiteral("Please enter the preset name")));
    FitWidthToCaption(); // the English title is wider than the template
    m_strLabel = LangText(QStringLiteral("序号:"), QStringLiteral("No.")) + qx::Format("%d", m_nPreset);
    m_pLabel->setText(m_strLabel);
    m_pOk->setText(LangText(QStringLiteral("确定"), QStringLiteral("OK")));
    m_pCancel->setText(LangText(QStringLiteral("取消"), QStringLiteral("Cancel")));
}

void PresetNameDlg::accept()
{
    // Taken before the base call, which ends the dialog, so the name is in place when the caller's
    // run returns.
    m_strName = m_pEdit->text();
    QDialog::accept();
}
