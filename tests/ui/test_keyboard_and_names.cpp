// Every dialog and screen from the keyboard alone: the focused image button
// shows it and takes Space and Enter, Enter and Esc do what the dialog's OK and
// cancel do, and a screen reader finds every button, field and list named in
// the user's language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "controls/image_button.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/newest_reading.h"
#include "core/statistics_tables.h"
#include "tests/test_support.h"
#include "tests/ui/dialog_cases.h"
#include "tests/ui/ui_test_support.h"
#include "views/data_save_dlg.h"
#include "views/meter_download_dlg.h"
#include "views/pane_view.h"
#include "views/user_settings_dlg.h"

namespace {

using Names = std::vector<std::string>;
using qvtest::DialogCase;
using qvtest::Dialogs;

// The control of `top` that holds the focus: the focus may sit in a child of it
// (a date field's edit).
std::string FocusedControl(QWidget* top) {
    QWidget* w = QApplication::focusWidget();
    while (w != nullptr && w->parentWidget() != top)
        w = w->parentWidget();
    return w != nullptr ? w->objectName().toStdString() : std::string("(none)");
}

// Focuses the first control, then presses Tab (or Shift+Tab) `count` times and
// names the control that has the focus after each press.
Names Walk(QWidget* top, const std::string& first, int count,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* start = top->findChild<QWidget*>(QString::fromStdString(first));
    if (start == nullptr)
        return {"no " + first};
    start->setFocus(Qt::OtherFocusReason);
    Names seen;
    for (int i = 0; i < count && QApplication::focusWidget() != nullptr; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        seen.push_back(FocusedControl(top));
    }
    return seen;
}

// What a screen reader reads for the control when it takes the focus: its
// name, or for a combo box, whose name is its current item, the description.
std::string ReadName(QWidget* control) {
    QWidget* w = control;
    while (w->focusProxy() != nullptr)
        w = w->focusProxy();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (iface == nullptr)
        return std::string();
    const bool combo = iface->role() == QAccessible::ComboBox;
    return iface->text(combo ? QAccessible::Description : QAccessible::Name).toStdString();
}

std::string ReadName(QWidget* top, const char* control) {
    QWidget* w = top->findChild<QWidget*>(QString::fromLatin1(control));
    return w != nullptr ? ReadName(w) : std::string("no ") + control;
}

// Buttons (image buttons, a date field's drop button) that a screen reader
// would find nameless.
Names NamelessButtons(QWidget* top) {
    Names out;
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(top) && ReadName(b).empty())
            out.push_back(b->objectName().toStdString() + " " + b->metaObject()->className());
    return out;
}

// The user list anna and bob, anna current, in an isolated folder; the texts of
// the chosen language file (1 English, 3 German).
class KeyboardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(qvtest::TwoUsersOneReading(m_env));
        // The list of data opens on the period's last day, which has the reading.
        g_nSelectedDayRow = PeriodState::m_nDayCount - 1;
    }
    void TearDown() override {
        qvtest::ClearDataManager();
        unsetenv("XDG_RUNTIME_DIR");
    }
    qvtest::IsolatedEnvironment m_env;
    qvtest::LanguageTablesGuard m_tables;
    qvtest::ReportGlobals m_globals;
    qvtest::ModalAnswerer m_answerer;
};

} // namespace

TEST(ImageButtonKeys, FocusedButtonShowsAFrameAndSpaceOrEnterPressesIt) {
    QWidget host;
    host.resize(200, 60);
    auto* button = new CImageButton(&host);
    auto* other = new CImageButton(&host);
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(qRgb(200, 40, 40));
    for (CImageButton* b : {button, other}) {
        b->LoadNormalImage(picture);
        b->SetDisabled(FALSE);
    }
    button->setGeometry(10, 10, 40, 30);
    other->setGeometry(100, 10, 40, 30);
    ASSERT_TRUE(qvtest::ShowActive(&host));

    other->setFocus();
    const QImage unfocused = button->grab().toImage();
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    const QImage focused = button->grab().toImage();
    const QRgb highlight = button->palette().color(QPalette::Highlight).rgb();
    EXPECT_NE(unfocused.pixel(0, 0), highlight);
    EXPECT_EQ(focused.pixel(0, 0), highlight);
    EXPECT_EQ(focused.pixel(1, 28), highlight);
    EXPECT_EQ(focused.pixel(39, 15), highlight);
    EXPECT_EQ(focused.pixel(2, 2), unfocused.pixel(2, 2));     // a frame of two pixels
    EXPECT_EQ(focused.pixel(20, 15), unfocused.pixel(20, 15)); // the picture stays as it was

    QSignalSpy clicks(button, &QAbstractButton::clicked);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int presses;
    } keys[] = {{Qt::Key_Space, Qt::NoModifier, 1},
                {Qt::Key_Return, Qt::NoModifier, 1},
                {Qt::Key_Enter, Qt::KeypadModifier, 1},
                {Qt::Key_Return, Qt::ControlModifier, 0},
                {Qt::Key_Escape, Qt::NoModifier, 0}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        clicks.clear();
        QTest::keyClick(button, k.key, k.modifiers);
        EXPECT_EQ(clicks.count(), k.presses);
    }
}

// Fixed-size windows ask the window manager for a title and a close button
// only: without the customize hint an X11 window manager adds a maximise button.
TEST_F(KeyboardFixture, FixedSizeWindowsOfferNoMaximiseButton) {
    auto expectNoMaximise = [](QWidget* w) {
        const Qt::WindowFlags f = w->windowFlags();
        EXPECT_TRUE(f.testFlag(Qt::CustomizeWindowHint)) << w->objectName().toStdString();
        EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint)) << w->objectName().toStdString();
        EXPECT_EQ(w->minimumSize(), w->maximumSize()) << w->objectName().toStdString();
    };
    for (const DialogCase& d : Dialogs()) {
        // Laid out, not of a fixed size: the About box and Qt's own file dialog.
        if (std::string(d.name) == "about" || std::string(d.name) == "export save")
            continue;
        SCOPED_TRACE(d.name);
        std::unique_ptr<QDialog> dlg = d.make();
        expectNoMaximise(dlg.get());
    }
    CMainFrame frame;
    expectNoMaximise(&frame);
}

// Enter is the dialog's OK where the dialog has one (Get data, the Data Save
// OK); where the dialog has none it closes nothing, so nothing typed is lost.
// Esc is the dialog's cancel everywhere.
TEST_F(KeyboardFixture, EnterAndEscInEveryDialog) {
    const struct {
        const char* name;
        const char* focus;
        bool enterAccepts;
    } cases[] = {
        {"meter download", "IDC_MODEL_COMBO", true}, {"data save", "IDC_USER_COMBO", true},
        {"user settings", "IDC_NAME", false},        {"add user", "IDC_USER_NAME", false},
        {"manual input", "IDC_VALUE", false},        {"list of data", "IDC_TYPE", false},
        {"print and export", "IDC_PERIOD", false},
    };
    const std::vector<DialogCase> dialogs = Dialogs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogCase* d = nullptr;
        for (const DialogCase& candidate : dialogs)
            if (std::string(candidate.name) == c.name)
                d = &candidate;
        ASSERT_NE(d, nullptr);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            std::unique_ptr<QDialog> dlg = d->make();
            ASSERT_TRUE(qvtest::ShowActive(dlg.get()));
            dlg->setResult(-1);
            dlg->findChild<QWidget*>(QString::fromLatin1(c.focus))->setFocus();
            QTest::keyClick(QApplication::focusWidget(), key);
            if (key == Qt::Key_Escape) {
                EXPECT_FALSE(dlg->isVisible());
                EXPECT_EQ(dlg->result(), QDialog::Rejected);
            } else if (c.enterAccepts) {
                EXPECT_FALSE(dlg->isVisible());
                EXPECT_EQ(dlg->result(), QDialog::Accepted);
            } else {
                EXPECT_TRUE(dlg->isVisible());
                EXPECT_EQ(dlg->result(), -1);
            }
        }
    }
}

// The Data Save dialog's Enter goes the OK's way: the user chosen in the combo
// becomes the current user. A focused Cancel takes Enter itself.
TEST_F(KeyboardFixture, EnterOnTheDataSaveComboSavesForTheChosenUserAndEnterOnCancelCancels) {
    {
        CDataSaveDlg dlg;
        ASSERT_TRUE(qvtest::ShowActive(&dlg));
        auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("IDC_USER_COMBO"));
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Up); // from anna to bob
        ASSERT_EQ(combo->currentText().toStdString(), "bob");
        QTest::keyClick(combo, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(g_strCurrentUser, "bob");
    }
    g_strSelectedPort = "";
    CMeterDownloadDlg dlg;
    ASSERT_TRUE(qvtest::ShowActive(&dlg));
    Walk(&dlg, "IDC_PORT_COMBO", 3); // to the cancel button
    ASSERT_EQ(FocusedControl(&dlg), "IDC_CANCEL");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(g_strSelectedPort, "");
}

// Names as a screen reader reads them, from the language files (English, then
// German); no image button of any dialog or screen is nameless.
TEST_F(KeyboardFixture, ButtonsFieldsAndListsAreNamedInTheUsersLanguage) {
    const struct {
        const char* dialog;
        const char* control;
        const char* english;
        const char* german;
    } names[] = {
        {"meter download", "IDC_GET_DATA", "Get your blood glucose data", "Blutzuckerdaten abrufen"},
        {"user settings", "IDC_NAME", "Name", "Name"},
        {"user settings", "IDC_BIRTH", "Date of Birth", "Geburtsdatum"},
        {"user settings", "IDC_BREAKFAST", "after meal(morning)", "nach dem Essen(morgens)"},
        {"user settings", "IDC_HIGH", "High", "Hoch"},
        {"user settings", "IDC_LOW", "Low", "Niedrig"},
        {"user settings", "IDC_MAIL_TO", "To", "An"},
        {"user settings", "IDC_DIAGNOSED", "Diagnosed Date", "Diagnosedatum"},
        {"user settings", "IDC_ADD_USER", "User add", "Benutzer hinzufügen"},
        {"user settings", "IDC_CLOSE", "Close", "Schließen"},
        {"add user", "IDC_SEX", "Gender", "Geschlecht"},
        {"manual input", "IDC_DATE", "Date", "Datum"},
        {"manual input", "IDC_VALUE", "Results", "Messwert"},
        {"manual input", "IDC_TIME", "Time", "Uhrzeit"},
        {"manual input", "IDC_MEAL", "Before/After meal", "Vor/nach dem Essen"},
        {"print and export", "IDC_PERIOD", "Term", "Zeitraum"},
        {"print and export", "IDC_DAILY_LIST", "total data", "Alle Daten"},
    };
    const std::vector<DialogCase> dialogs = Dialogs();
    for (int lang : {1, 3}) {
        qvtest::LoadAllTexts(lang);
        for (const DialogCase& d : dialogs) {
            SCOPED_TRACE(std::string(d.name) + " in language " + std::to_string(lang));
            std::unique_ptr<QDialog> dlg = d.make();
            EXPECT_EQ(NamelessButtons(dlg.get()), Names{});
            for (const auto& n : names) {
                if (std::string(n.dialog) != d.name)
                    continue;
                EXPECT_EQ(ReadName(dlg.get(), n.control), lang == 1 ? n.english : n.german) << n.control;
            }
        }
    }
}

// The 19 picture buttons of the start page and Review Data, and the screens'
// own picture tab, read as the captions of what they open.
TEST_F(KeyboardFixture, NavigationButtonsAndTabsAreNamedInTheUsersLanguage) {
    const struct {
        int slot;
        const char* control;
        const char* english;
        const char* german;
    } names[] = {
        {1, "IDC_1000", "Get your blood glucose data", "Blutzuckerdaten abrufen"},
        {1, "IDC_1001", "total data", "Alle Daten"},
        {1, "IDC_1005", "User input values", "Manuelle Eingabe"},
        {1, "IDC_1002", "Setting user information", "Benutzerdaten einstellen"},
        {3, "IDC_1015", "total data", "Alle Daten"},
        {3, "IDC_1004", "summary data", "Zusammenfassung"},
        {3, "IDC_1005", "by date", "nach Datum"},
        {3, "IDC_1009", "by time", "nach Tageszeit"},
        {3, "IDC_1010", "before/after meal", "vor/nach dem Essen"},
        {3, "IDC_1007", "File Export (Excel compatible)", "Dateiexport (Excel-kompatibel)"},
        {3, "IDC_1008", "Send to E-mail (Excel compatible)", "Per E-Mail senden (Excel-kompatibel)"},
        {3, "IDC_PERIOD", "Term", "Zeitraum"},
        {3, "IDC_USER", "Patient", "Patient"},
        {3, "IDC_LIST", "total data", "Alle Daten"},
    };
    for (int lang : {1, 3}) {
        qvtest::LoadAllTexts(lang);
        CMainFrame frame;
        frame.m_runUserSettings = [] {};
        frame.SendMessage(WM_FRAME_STARTUP, 0, 0);
        for (int slot : {1, 3, 4, 5, 6, 7}) {
            SCOPED_TRACE("slot " + std::to_string(slot) + " in language " + std::to_string(lang));
            EXPECT_EQ(NamelessButtons(frame.View(slot)), Names{});
        }
        for (const auto& n : names) {
            EXPECT_EQ(ReadName(frame.View(n.slot), n.control), lang == 1 ? n.english : n.german)
                << n.slot << " " << n.control;
        }
    }
}

// The names no language section held before (words only in a picture) come
// from the Messages section: in German and French they are no longer English.
TEST_F(KeyboardFixture, NamesOfPictureWordsReadInGermanAndFrench) {
    const struct {
        const char* dialog;
        const char* control;
        const char* german;
        const char* french;
    } names[] = {
        {"meter download", "IDC_CANCEL", "Abbrechen", "Annuler"},
        {"meter download", "IDC_PORT_SEARCH", "Anschluss suchen", "Rechercher le port"},
        {"meter download", "IDC_PORT_COMBO", "Anschluss", "Port de communication"},
        {"meter download", "IDC_MODEL_COMBO", "Messgerätemodell", "Modèle du lecteur"},
        {"data save", "IDC_USER_COMBO",
         "Wählen Sie die ID, unter der die empfangenen Daten gespeichert werden.",
         "Sélectionnez l'identifiant sous lequel enregistrer les données reçues."},
        {"user settings", "IDC_USER_COMBO", "Benutzer-ID", "Identifiant"},
        {"user settings", "IDC_DELETE_USER", "Benutzer löschen", "Supprimer l'utilisateur"},
        {"user settings", "IDC_SAVE", "Speichern", "Enregistrer"},
        {"add user", "IDC_USER_ID", "Benutzer-ID", "Identifiant"},
        {"add user", "IDC_CANCEL", "Abbrechen", "Annuler"},
        {"manual input", "IDC_ADD", "Hinzufügen", "Ajouter"},
        {"list of data", "IDC_START", "Anfangsdatum", "Date de début"},
        {"list of data", "IDC_END", "Enddatum", "Date de fin"},
        {"list of data", "IDC_SEARCH", "Suchen", "Rechercher"},
        {"print and export", "IDC_START", "Anfangsdatum", "Date de début"},
        {"print and export", "IDC_SEARCH", "Suchen", "Rechercher"},
        {"print and export", "IDC_PRINT", "Drucken", "Imprimer"},
    };
    const std::vector<DialogCase> dialogs = Dialogs();
    for (int lang : {3, 4}) {
        qvtest::LoadAllTexts(lang);
        for (const DialogCase& d : dialogs) {
            SCOPED_TRACE(std::string(d.name) + " in language " + std::to_string(lang));
            std::unique_ptr<QDialog> dlg = d.make();
            for (const auto& n : names) {
                if (std::string(n.dialog) != d.name)
                    continue;
                EXPECT_EQ(ReadName(dlg.get(), n.control), lang == 3 ? n.german : n.french) << n.control;
            }
        }
        // The edit of a combo box that takes typing reads as the box.
        {
            CUserSettingsDlg dlg;
            auto* language = dlg.findChild<QComboBox*>(QStringLiteral("IDC_LANGUAGE"));
            ASSERT_NE(language->lineEdit(), nullptr);
            EXPECT_EQ(language->lineEdit()->accessibleName().toStdString(), lang == 3 ? "Sprache" : "Langue");
        }
        // The screens: the home button, the date fields, search and print.
        CMainFrame frame;
        frame.m_runUserSettings = [] {};
        frame.SendMessage(WM_FRAME_STARTUP, 0, 0);
        const struct {
            int slot;
            const char* control;
            const char* german;
            const char* french;
        } screens[] = {
            {3, "IDC_1006", "Startseite", "Accueil"},  {3, "IDC_START", "Anfangsdatum", "Date de début"},
            {3, "IDC_END", "Enddatum", "Date de fin"}, {3, "IDC_1060", "Suchen", "Rechercher"},
            {3, "IDC_1167", "Drucken", "Imprimer"},    {4, "IDC_1027", "Startseite", "Accueil"},
            {4, "IDC_1167", "Drucken", "Imprimer"},
        };
        for (const auto& s : screens)
            EXPECT_EQ(ReadName(frame.View(s.slot), s.control), lang == 3 ? s.german : s.french)
                << "language " << lang << " slot " << s.slot << " " << s.control;
        auto* filter = frame.View(6)->findChild<QComboBox*>(QStringLiteral("IDC_FILTER"));
        ASSERT_NE(filter->lineEdit(), nullptr);
        EXPECT_EQ(filter->lineEdit()->accessibleName().toStdString(),
                  lang == 3 ? "Vor/nach dem Essen" : "Avant/après repas");
    }
}

// A dialog just opened shows which control has the focus, a combo box too,
// before any key was pressed (the style draws a combo box's focus frame only
// once the window knows the keyboard moves the focus).
TEST_F(KeyboardFixture, ADialogJustOpenedShowsTheFocusOnItsFirstCombo) {
    const struct {
        const char* name;
        const char* combo;
    } cases[] = {{"meter download", "IDC_PORT_COMBO"}, {"data save", "IDC_USER_COMBO"}};
    const std::vector<DialogCase> dialogs = Dialogs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const DialogCase& d : dialogs) {
            if (std::string(d.name) != c.name)
                continue;
            std::unique_ptr<QDialog> dlg = d.make();
            ASSERT_TRUE(qvtest::ShowActive(dlg.get()));
            auto* combo = dlg->findChild<QWidget*>(QString::fromLatin1(c.combo));
            ASSERT_TRUE(combo->hasFocus());
            const QImage focused = combo->grab().toImage();
            QTest::keyClick(combo, Qt::Key_Tab);
            ASSERT_FALSE(combo->hasFocus());
            EXPECT_NE(combo->grab().toImage(), focused);
        }
    }
}

// The user's road through a dialog that ends with two message boxes (manual
// input: Add, Yes, OK; user settings: Save, Yes, OK): when the last box and the
// dialog have closed, the main window is the active window again and holds
// the keyboard focus, so the next key goes to it.
TEST_F(KeyboardFixture, TheMainWindowIsActiveAgainAfterADialogAndItsMessageBoxesClose) {
    CMainFrame frame;
    frame.m_runUserSettings = [] {};
    frame.SendMessage(WM_FRAME_STARTUP, 0, 0);
    frame.m_runUserSettings = nullptr; // from now on the real dialog
    const struct {
        const char* name;
        const char* navigation; // on the start page
        const char* dialog;
        const char* value; // typed into IDC_VALUE first, when given
        const char* press;
    } cases[] = {
        {"manual input", "IDC_1005", "CManualInputDlg", "100", "IDC_ADD"},
        {"user settings", "IDC_1002", "CUserSettingsDlg", nullptr, "IDC_SAVE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(qvtest::ShowActive(&frame));
        int dialogs = 0;
        m_answerer.setHandler([&](QWidget* w) {
            if (w->objectName() != QLatin1String(c.dialog))
                return false; // the message boxes: Yes, then OK
            // Once only: a dialog that stays open fails the test instead of hanging it.
            if (++dialogs > 1) {
                static_cast<QDialog*>(w)->reject();
                return true;
            }
            if (c.value != nullptr) {
                auto* value = w->findChild<QLineEdit*>(QStringLiteral("IDC_VALUE"));
                value->setFocus();
                QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(value, QString::fromLatin1(c.value));
            }
            qvtest::ClickLater(w->findChild<QAbstractButton*>(QString::fromLatin1(c.press)));
            return true;
        });
        const std::size_t boxesBefore = m_answerer.texts().size();
        auto* button = frame.View(1)->findChild<QAbstractButton*>(QString::fromLatin1(c.navigation));
        ASSERT_NE(button, nullptr);
        qvtest::ClickLater(button);
        ASSERT_TRUE(qvtest::WaitUntil(
            [&] {
                return dialogs == 1 && m_answerer.texts().size() == boxesBefore + 2 &&
                       QApplication::activeModalWidget() == nullptr;
            },
            10000));
        EXPECT_TRUE(qvtest::WaitUntil([&] { return QApplication::activeWindow() == &frame; }, 2000))
            << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                             : std::string("no active window"));
        EXPECT_TRUE(QApplication::focusWidget() != nullptr &&
                    frame.isAncestorOf(QApplication::focusWidget()));
        m_answerer.setHandler(nullptr);
    }
}
