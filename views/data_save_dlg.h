#pragma once
// The modal dialog in which the user says whose readings just came from the
// meter; only its Save ends it with OK, and only then is the chosen user made
// current and the download merged into that user's file.

#include <QDialog>

#include "controls/background_painter.h"
#include "platform/win_types.h"

class CImageButton;
class QComboBox;

class CDataSaveDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDC_USER_COMBO = 1185;
    static constexpr int IDC_SAVE = 1190;

    explicit CDataSaveDlg(QWidget* parent = nullptr);

    void OnUserSelChange();
    void OnSaveButton();

    // The user the combo names now (made current only by Save).
    const CString& ChosenUser() const { return m_strChosen; }
    QComboBox* UserCombo() const { return m_pCombo; }
    CImageButton* SaveButton() const { return m_pSave; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    CString SelectedUser() const;

    QComboBox* m_pCombo;
    CImageButton* m_pSave;
    CBackgroundPainter m_background;
    CString m_strChosen;
};
