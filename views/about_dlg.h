#pragma once
// The About box: product name, version, maker, the user's guide and the maker's page.

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDC_MANUAL = 1209;
    static constexpr int IDC_WEB_HOME = 1210;

    explicit CAboutDlg(QWidget* parent = nullptr);

    void OnManual();
    void OnWebHome();
};
