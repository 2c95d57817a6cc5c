#pragma once
// The small modal dialog that registers a new user: ID, full name, sex and birth
// date. It ends with OK only when the user's profile file and the list entry
// were both written; the current user is not changed.

#include <QDialog>

#include "controls/background_painter.h"
#include "platform/win_types.h"

class CDateTimeCtrl;
class CImageButton;
class QComboBox;
class QLineEdit;

class CAddUserDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDC_USER_ID = 1189;
    static constexpr int IDC_USER_NAME = 1187;
    static constexpr int IDC_SEX = 1068;
    static constexpr int IDC_BIRTH = 1101;
    static constexpr int IDC_ADD = 1074;
    static constexpr int IDC_CANCEL = 1170;

    explicit CAddUserDlg(QWidget* parent = nullptr);

    void OnAdd();
    void DialogOnCancel();

    QLineEdit* IdEdit() const { return m_pId; }
    QLineEdit* NameEdit() const { return m_pName; }
    QComboBox* SexCombo() const { return m_pSex; }
    CDateTimeCtrl* BirthPicker() const { return m_pBirth; }
    CImageButton* Button(int id) const;

    // Whether an ID may be a user ID: it becomes the base name of the user's
    // files and a value of user_info.ini, so it must be a plain file name that
    // the list reads back unchanged (no blanks at either end).
    static bool IsUsableUserId(const CString& id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnInitDialog();

    QLineEdit* m_pId;
    QLineEdit* m_pName;
    QComboBox* m_pSex;
    CDateTimeCtrl* m_pBirth;
    CImageButton* m_pAdd;
    CImageButton* m_pCancel;
    CBackgroundPainter m_background;
};
