#pragma once
// Kestrix's About box: icon, name and version, a notice line, OK.

#include <QDialog>

class CKestrixAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CKestrixAboutDlg(QWidget* parent = nullptr);
};
