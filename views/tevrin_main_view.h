#pragma once
// The start page: the product picture, four navigation buttons, and a logo that
// opens the About box. Each activation checks the first-run mark and, while it
// is set, opens the user settings.

#include "controls/background_painter.h"
#include "views/pane_view.h"

class CImageButton;
class QLabel;

class CTevrinMainView : public CPaneView {
    Q_OBJECT
public:
    static constexpr int IDC_DOWNLOAD = 1000;
    static constexpr int IDC_REVIEW = 1001;
    static constexpr int IDC_SETUP = 1002;
    static constexpr int IDC_MANUAL = 1005;
    static constexpr int IDC_HOME_PICTURE = 1019;
    static constexpr int IDC_LOGO = 1208;

    explicit CTevrinMainView(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CPaneView* activated, CPaneView* deactivated) override;
    void OnLogoClicked();

    CImageButton* Button(int id) const;
    QLabel* Logo() const { return m_pLogo; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CImageButton* m_pButtons[4];
    QLabel* m_pHome;
    QLabel* m_pLogo;
    CBackgroundPainter m_painter;
};
