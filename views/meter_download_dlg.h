#pragma once
// The modal dialog in which the user confirms the serial port and the meter model
// before a download; its OK stores the port's device name and line settings in
// the serial port.

#include <QDialog>

#include "controls/background_painter.h"
#include "platform/win_types.h"

class CImageButton;
class QComboBox;

class CMeterDownloadDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDC_PORT_COMBO = 1003;
    static constexpr int IDC_MODEL_COMBO = 1004;
    static constexpr int IDC_GET_DATA = 1;
    static constexpr int IDC_CANCEL = 2;
    static constexpr int IDC_PORT_SEARCH = 3;

    explicit CMeterDownloadDlg(QWidget* parent = nullptr);

    void FillPortList();
    void OnPortSearch();
    void OnRefreshPorts(WPARAM wParam, LPARAM lParam);
    void OnOK();

    // The meter models in the order of the model list.
    static const char* const kMeterModels[12];

    // The port number of a port name ("COM5" -> 5, "COM12" -> 12), as the
    // dialog reads it; 0 when there is none.
    static int PortNumber(const CString& portName);

    QComboBox* PortCombo() const { return m_pPorts; }
    QComboBox* ModelCombo() const { return m_pModels; }
    CImageButton* Button(int id) const;

    // The dialog open now, found by its title; nullptr when none is.
    static CMeterDownloadDlg* FindOpen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();

    QComboBox* m_pPorts;
    QComboBox* m_pModels;
    CImageButton* m_pSearch;
    CImageButton* m_pCancel;
    CImageButton* m_pGetData;
    CBackgroundPainter m_background;
};
