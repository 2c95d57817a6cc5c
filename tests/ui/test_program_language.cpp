// The language chosen in lang_info.ini reaches every text: the program's own
// messages and Qt's standard buttons, print dialog and date names.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <string>
#include <vector>

#include "app/quorvane_app.h"
#include "controls/date_time_ctrl.h"
#include "controls/image_button.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/add_user_dlg.h"
#include "views/manual_input_dlg.h"
#include "views/user_settings_dlg.h"

namespace {

// Folder of the shipped language files that choose() copies from. QV_SOURCE_DIR is joined to the
// literal at compile time, so it must expand to a string literal.
const std::string kShippedDir = QV_SOURCE_DIR "/res/lang";

// A program data folder with the shipped language files and the given language
// chosen, loaded as the program does at start-up.
class ProgramLanguage : public ::testing::Test {
protected:
    // Points the program at the test folders held in m_env before each test body runs.
    void SetUp() override { qvtest::UseTestFolders(m_env); }
    // unsetenv removes XDG_RUNTIME_DIR from this process's environment, so a value left in place
    // does not reach the next test in the same run.
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    // Rewrites all four language files and lang_info.ini on each call, so calling it again inside
    // one test switches the language. The files must exist and g_strProgramDataDir must be set
    // before LoadLanguage reads them. For example, choose(3) writes current_lang=3, which the
    // [User Set] list maps to Deutsch.
    void choose(int lang) {
        for (const char* name :
             {"lang_english.ini", "lang_czech.ini", "lang_deutsch.ini", "lang_francais.ini"})
            qvtest::WriteWholeFile(m_data.file(name), qvtest::ReadWholeFile(kShippedDir + "/" + name));
        qvtest::WriteWholeFile(m_data.file("lang_info.ini"),
                               "[Lang Count]\r\ntotal_cnt=4\r\ncurrent_lang=" + std::to_string(lang) +
                                   "\r\n[User Set]\r\n1=English\r\n2=Cestina\r\n3=Deutsch\r\n4=Francais\r\n");
        // Must be set before LoadLanguage below, which reads lang_info.ini from this folder.
        g_strProgramDataDir = m_data.path();
        m_app.LoadLanguage();
    }

    // Declared first, so it is built before every other member and destroyed after all of them,
    // m_app included.
    const qvtest::LanguageTablesGuard m_tables;
    qvtest::IsolatedEnvironment m_env;
    qvtest::TempDir m_data;
    // Used here only to load the texts; each test makes its own dialogs or its own app.
    CQuorvaneApp m_app;
};

// One message box as the user saw it: its text and its button labels in Yes, No, OK order.
struct ShownBox {
    std::string text;
    std::vector<std::string> buttons;
};

// Records each message box's text and the texts of its Yes, No and OK buttons
// (those it has, in that order), then answers Yes or No as told, or OK.
class BoxRecorder {
public:
    // The handler returns false for any modal widget that is not a QMessageBox, leaving it to
    // other handlers. With yes=false, a box that has only OK still gets OK through the fallback
    // below.
    explicit BoxRecorder(bool yes)
        : m_answerer([this, yes](QWidget* w) {
              auto* box = qobject_cast<QMessageBox*>(w);
              if (!box)
                  return false;
              ShownBox shown{box->text().toStdString(), {}};
              for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok})
                  if (QAbstractButton* button = box->button(b))
                      shown.buttons.push_back(button->text().toStdString());
              m_boxes.push_back(shown);
              QAbstractButton* answer = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
              if (!answer)
                  answer = box->button(QMessageBox::Ok);
              // The click is queued with a zero timer instead of being made inside the handler.
              // The timer is tied to the button, so it is dropped if the button is destroyed
              // first.
              QTimer::singleShot(0, answer, &QAbstractButton::click);
              return true;
          }) {}
    const std::vector<ShownBox>& boxes() const { return m_boxes; }

private:
    // Declared before m_answerer, so the vector exists before the handler can push into it and
    // outlives the handler.
    std::vector<ShownBox> m_boxes;
    qvtest::ModalAnswerer m_answerer;
};

// For each language, adding user "carl" first asks a Yes/No question. The recorder answers No, so
// the user file must not be written.
TEST_F(ProgramLanguage, MessageBoxButtonsAndTheProgramsMessagesFollowTheLanguage) {
    const struct {
        int lang;
        std::string yes, no;
        std::string question;
    } cases[] = {
        {1, "&Yes", "&No", "Do you want to add a new user?"},
        {2, "&Ano", "&Ne", "Chcete p\xC5\x99idat nov\xC3\xA9ho u\xC5\xBEivatele?"},
        {3, "&Ja", "&Nein",
         "M\xC3\xB6"
         "chten Sie einen neuen Benutzer hinzuf\xC3\xBC"
         "gen?"},
        {4, "&Oui", "&Non", "Voulez-vous ajouter un nouvel utilisateur\xC2\xA0?"},
    };
    // choose() runs before the dialog is made, so each new dialog reads the texts of this case's
    // language.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        choose(c.lang);
        BoxRecorder recorder(false);
        CAddUserDlg dlg;
        dlg.show();
        QTest::keyClicks(dlg.IdEdit(), "carl");
        QTest::keyClicks(dlg.NameEdit(), "Carl");
        QTest::mouseClick(dlg.Button(CAddUserDlg::IDC_ADD), Qt::LeftButton);
        ASSERT_EQ(recorder.boxes().size(), 1u);
        EXPECT_EQ(recorder.boxes()[0].text, c.question);
        // The labels keep their & mnemonic markers, and only Yes and No may appear, in that order.
        EXPECT_EQ(recorder.boxes()[0].buttons, (std::vector<std::string>{c.yes, c.no}));
        EXPECT_FALSE(qvtest::FileExists(g_strUserDataDir + "/carl.info"));
    }
}

// The recorder answers Yes to the add question. The ID "../carl" is then refused in a second box,
// whose only button reads "OK" in every language.
TEST_F(ProgramLanguage, TheRefusedUserIdReadsWhollyInTheLanguage) {
    const struct {
        int lang;
        std::string message;
    } cases[] = {
        {1, "The user ID cannot be used as a file name (no / or \\, no leading dot or blanks, at most 64 "
            "characters).\nPlease enter your user ID again."},
        {2, "ID u\xC5\xBEivatele nelze pou\xC5\xBE\xC3\xADt jako n\xC3\xA1zev souboru (bez / nebo \\, bez "
            "te\xC4\x8Dky "
            "nebo mezer na za\xC4\x8D\xC3\xA1tku, nejv\xC3\xBD\xC5\xA1\x65 64 znak\xC5\xAF).\nZadejte "
            "pros\xC3\xADm ID "
            "u\xC5\xBEivatele znovu."},
        {3, "Die Benutzer-ID kann nicht als Dateiname verwendet werden (kein / oder \\, kein Punkt oder "
            "Leerzeichen am "
            "Anfang, h\xC3\xB6\x63hstens 64 Zeichen).\nBitte geben Sie die Benutzer-ID erneut ein."},
        {4,
         "L'identifiant utilisateur ne peut pas servir de nom de fichier (ni / ni \\, ni point ni espace au "
         "d\xC3\xA9"
         "but, 64 caract\xC3\xA8res au plus).\nVeuillez saisir \xC3\xA0 nouveau l'identifiant utilisateur."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        choose(c.lang);
        BoxRecorder recorder(true);
        CAddUserDlg dlg;
        dlg.show();
        QTest::keyClicks(dlg.IdEdit(), "../carl");
        QTest::keyClicks(dlg.NameEdit(), "Carl");
        QTest::mouseClick(dlg.Button(CAddUserDlg::IDC_ADD), Qt::LeftButton);
        // Box 0 is the add question; box 1 is the refusal checked below.
        ASSERT_EQ(recorder.boxes().size(), 2u);
        EXPECT_EQ(recorder.boxes()[1].text, c.message);
        EXPECT_EQ(recorder.boxes()[1].buttons, std::vector<std::string>{"OK"});
        // Checks that no file was written one level above the user data folder, where the ID's
        // path would point.
        EXPECT_EQ(qvtest::FileExists(g_strUserDataDir + "/../carl.info"), false);
    }
}

// The folder of the lock is a file: the start ends with the message, read in
// the chosen language although nothing else of the start has been done.
TEST_F(ProgramLanguage, TheUnusableDataFolderIsToldInTheLanguage) {
    // A plain file stands where the data folder's parent should be. Every path under it fails, and
    // the system reports "Not a directory", which stays in English in all four messages.
    const std::string appData = m_data.file("not-a-folder");
    qvtest::WriteWholeFile(appData, "");
    const std::string folder = appData + "/Dayvella";
    const struct {
        int lang;
        std::string message;
    } cases[] = {
        {1, "The folder " + folder +
                " cannot be used: no lock file can be made or locked there (Not a directory).\n Will "
                "automatically terminate the program."},
        {2, "Slo\xC5\xBEku " + folder +
                " nelze pou\xC5\xBE\xC3\xADt: soubor z\xC3\xA1mku v n\xC3\xAD nelze vytvo\xC5\x99it ani "
                "uzamknout (Not a directory).\n Program bude automaticky ukon\xC4\x8D"
                "en."},
        {3,
         "Der Ordner " + folder +
             " kann nicht verwendet werden: Dort kann keine Sperrdatei angelegt oder gesperrt werden (Not a "
             "directory).\n Das Programm wird automatisch beendet."},
        {4, "Le dossier " + folder +
                " ne peut pas \xC3\xAAtre utilis\xC3\xA9 : aucun fichier de verrou ne peut y \xC3\xAAtre "
                "cr\xC3\xA9\xC3\xA9 ni verrouill\xC3\xA9 (Not a directory).\n Le programme va se fermer "
                "automatiquement."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        // Another language's texts stand until the start reads its own.
        choose(c.lang == 1 ? 3 : 1);
        // Only the file is rewritten here; the loaded texts stay those of the other language.
        qvtest::WriteWholeFile(m_data.file("lang_info.ini"),
                               "[Lang Count]\r\ntotal_cnt=4\r\ncurrent_lang=" + std::to_string(c.lang) +
                                   "\r\n[User Set]\r\n1=English\r\n2=Cestina\r\n3=Deutsch\r\n4=Francais\r\n");
        setenv("APPDATA", appData.c_str(), 1);
        BoxRecorder recorder(false);
        CQuorvaneApp app;
        EXPECT_FALSE(app.InitInstance());
        // Restored before the ASSERT below, so a failed assertion still leaves APPDATA pointing at
        // the test folder.
        setenv("APPDATA", m_env.appData().c_str(), 1);
        // Start-up stops before any frame is made.
        EXPECT_EQ(app.Frame(), nullptr);
        ASSERT_EQ(recorder.boxes().size(), 1u);
        EXPECT_EQ(recorder.boxes()[0].text, c.message);
    }
    // Leaves English loaded when the test ends.
    choose(1);
}

TEST_F(ProgramLanguage, PrintDialogAndDateNamesInGerman) {
    choose(3);
    QPrinter printer;
    QPrintDialog dialog(&printer);
    bool hasPrintButton = false;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        hasPrintButton = hasPrintButton || b->text().remove(QLatin1Char('&')) == QStringLiteral("Drucken");
    EXPECT_TRUE(hasPrintButton);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Drucken");

    // The date picker of a dialog made now names months and days in German.
    CAddUserDlg dlg;
    // QLocale counts months and days from 1, so monthName(3) is March and dayName(1) is Monday.
    const QLocale locale = dlg.BirthPicker()->locale();
    EXPECT_EQ(locale.monthName(3).toStdString(), "M\xC3\xA4rz");
    EXPECT_EQ(locale.dayName(1).toStdString(), "Montag");

    // A dialog made after switching back reads English. The language is applied to windows made
    // after it is loaded.
    choose(1);
    QPrintDialog english(&printer);
    EXPECT_EQ(english.windowTitle().toStdString(), "Print");
    EXPECT_EQ(CAddUserDlg().BirthPicker()->locale().monthName(3).toStdString(), "March");
}

// The time fields write AM and PM as the lists do, in every language, and the
// text fits the field (Czech's own "dop."/"odp." was cut off).
TEST_F(ProgramLanguage, TimeFieldsReadAmAndPmInEveryLanguage) {
    for (int lang : {1, 2, 3, 4}) {
        SCOPED_TRACE(lang);
        choose(lang);
        g_dataManager.m_profile.SetMissingFileDefaults(); // meals at 7, 12 and 19, 12-hour clock
        CUserSettingsDlg settings;
        // The AP part of the format prints the AM/PM marker, which the expected texts below
        // require to read AM and PM in every language.
        ASSERT_EQ(settings.MealTimeEdit(0)->displayFormat().toStdString(), "hh:mm AP");
        EXPECT_EQ(settings.MealTimeEdit(0)->text().toStdString(), "07:00 AM");
        EXPECT_EQ(settings.MealTimeEdit(1)->text().toStdString(), "12:00 PM");
        EXPECT_EQ(settings.MealTimeEdit(2)->text().toStdString(), "07:00 PM");
        for (int meal = 0; meal < 3; ++meal) {
            const QLineEdit* edit = settings.MealTimeEdit(meal)->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            // The shown time must fit inside the inner edit's width at its current font.
            EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width()) << meal;
        }

        // Sets the 12-hour clock before the dialog is made, so 13:05 shows as "01:05 PM".
        g_dataManager.m_profile.m_b24Hour = 0;
        CManualInputDlg manual;
        manual.TimeCtrl()->setTime(QTime(13, 5));
        EXPECT_EQ(manual.TimeCtrl()->text().toStdString(), "01:05 PM");
    }
    // Leaves English loaded when the test ends.
    choose(1);
}

} // namespace
