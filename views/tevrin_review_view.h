#pragma once
// The frame shared by the daily table and the summary: navigation buttons and
// tabs, the own tab's picture, user and period selectors, date pickers with
// search, export, e-mail and print, the list, and the background. Activation and
// refresh go back to the default period; closing the frame saves the list's layout.

#include <QRect>

#include "controls/background_painter.h"
#include "platform/win_types.h"
#include "views/pane_view.h"
#include "views/period_selection.h"

class CDateTimeEditCtrl;
class CImageButton;
class CListCtrlExt;
class QComboBox;
class QLabel;
struct ViewButtonSpec;

class CTevrinReviewView : public CPaneView {
    Q_OBJECT
public:
    static constexpr int kButtonCount = 13;
    static constexpr int kOwnTab = 0;

    // Which screen it is: its buttons and control ids, its own tab, its places.
    struct Layout {
        const ViewButtonSpec* buttons; // kButtonCount, in the order the background is handed out
        // In Tab order: the navigation column, the tabs (kOwnTab: the own
        // tab's picture) and the period's search, export, mail and print.
        int navigation[5];
        int tabs[5];
        int periodButtons[4];
        int exportId, mailId, printId, searchId;
        int startId, endId, listId;
        const char* tabPictureName;
        unsigned tabPicture;
        QRect tabPicturePlace;
        int ownCommand; // the frame command of the own tab: its picture's name
        QRect periodPlace;
        QRect listPlace;
    };

    CTevrinReviewView(unsigned backgroundId, const Layout& layout, QWidget* parent);
    ~CTevrinReviewView() override;

    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CPaneView* activated, CPaneView* deactivated) override;
    void Refresh() override;
    void OnFrameClosing() override;

    // The selectors back to their defaults (default period, "4 weeks", users).
    void ResetRange();
    // Computes again the period this screen showed and refills it (after a
    // dialog that computed a period of its own).
    void RecomputePeriod();

    void OnExportCsv();
    void OnMailReport();
    void OnPrint();

    CImageButton* Button(int id) const;
    CListCtrlExt* List() const { return m_pList; }
    QComboBox* PeriodCombo() const { return m_pPeriod; }
    QComboBox* UserCombo() const { return m_pUser; }
    CDateTimeEditCtrl* StartPicker() const { return m_pStart; }
    CDateTimeEditCtrl* EndPicker() const { return m_pEnd; }
    CPeriodSelection* Selection() const { return m_pSelection; }

protected:
    // The selectors, pickers and list, made after the buttons and whatever the
    // screen makes of its own in between; the selection refills through options.
    void MakeControls(const CPeriodSelection::Options& options);
    // This screen's language texts, loaded on activation.
    virtual void LoadTexts() = 0;
    // The list's name for a screen reader, in the user's language.
    virtual QString ListName() const = 0;
    // Once: this screen's own controls and the list's columns, filled.
    virtual void SetUpOnce() = 0;
    void paintEvent(QPaintEvent* event) override;

    CListCtrlExt* m_pList = nullptr;

private:
    Layout m_layout;
    CImageButton* m_pButtons[kButtonCount];
    QLabel* m_pTabPicture = nullptr;
    QComboBox* m_pPeriod = nullptr;
    QComboBox* m_pUser = nullptr;
    CDateTimeEditCtrl* m_pStart = nullptr;
    CDateTimeEditCtrl* m_pEnd = nullptr;
    CPeriodSelection* m_pSelection = nullptr;
    CBackgroundPainter m_painter;
    bool m_bListReady = false;
    bool m_bStateSaved = false;
};
