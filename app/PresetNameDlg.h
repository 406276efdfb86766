#pragma once
// The name dialog of the machine-preset dialog's save-as action (template
// 666): the preset's number and an edit of at most 13 single-byte
// characters that starts with the stored name. Enter is OK, Escape Cancel.
#include "app/ShellDialog.h"

#include <QString>

class ChEnEdit;
class QLabel;
class QPushButton;

class PresetNameDlg : public ShellDialog {
public:
    static constexpr int IDD = 666;
    static constexpr int IDC_LABEL = 2725;
    static constexpr int IDC_NAME = 2726;
    static constexpr int kNameLimit = 13; // bytes

    explicit PresetNameDlg(QWidget* parent = nullptr);

    // The edit limited and filled from stored preset m_nPreset, the texts in
    // the language of this moment; runs when the dialog is first shown.
    void OnInitDialog() override;

    int m_nPreset = 1;  // set by the caller, 1..6
    QString m_strName;  // the entered name, after OK

    ChEnEdit* NameEdit() const { return m_pEdit; }
    QLabel* Label() const { return m_pLabel; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }

protected:
    void accept() override;

private:
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
    ChEnEdit* m_pEdit;
    QLabel* m_pLabel;
    QString m_strLabel;
};
