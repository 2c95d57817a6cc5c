#include "views/view_buttons.h"

#include <QString>
#include <QWidget>

#include "controls/image_button.h"
#include "core/frame_messages.h"
#include "core/language_tables.h"
#include "platform/qt/platform_qt.h"

void MakeViewButtons(QWidget* host, const ViewButtonSpec* specs, int count, CImageButton** buttons) {
    for (int i = 0; i < count; ++i) {
        buttons[i] = new CImageButton(host);
        buttons[i]->setObjectName(QStringLiteral("IDC_%1").arg(specs[i].id));
        if (int command = specs[i].command)
            QObject::connect(buttons[i], &QAbstractButton::clicked, host,
                             [command] { SendFrameCommand(command); });
    }
}

std::vector<CImageButton*> PlaceViewButtons(const ViewButtonSpec* specs, int count,
                                            CImageButton* const* buttons) {
    std::vector<CImageButton*> background;
    for (int i = 0; i < count; ++i) {
        const ViewButtonSpec& spec = specs[i];
        buttons[i]->LoadNormalImage(spec.picture, "PNG");
        if (spec.alternate)
            buttons[i]->LoadAlternateImage(spec.alternate, "PNG");
        buttons[i]->SetDisabled(FALSE);
        if (spec.command)
            buttons[i]->setAccessibleName(CommandCaption(spec.command));
        buttons[i]->setGeometry(spec.x, spec.y, spec.w, spec.h);
        buttons[i]->show();
        if (spec.background)
            background.push_back(buttons[i]);
    }
    return background;
}

CImageButton* FindViewButton(int id, const ViewButtonSpec* specs, int count, CImageButton* const* buttons) {
    for (int i = 0; i < count; ++i)
        if (specs[i].id == id)
            return buttons[i];
    return nullptr;
}

// The pictures' own words are English pictures; each button is named by the
// language text of what it opens: the screen's or the dialog's caption.
QString CommandCaption(int command) {
    switch (command) {
    case FC_SHOW_MAIN:
        return QStr(g_langMessages.m_strNameHome);
    case FC_SHOW_DOWNLOAD:
        return QStr(g_langSystemEtc.m_strGetBloodGlucoseData);
    case FC_SHOW_ALL_DATA:
        return QStr(g_langTotalPrint.m_strTotalData);
    case FC_SHOW_GRAPH_BY_DATE:
        return QStr(g_langTotalPrint.m_strByDate);
    case FC_SHOW_GRAPH_BY_TIME:
        return QStr(g_langTotalPrint.m_strByTime);
    case FC_SHOW_GRAPH_BY_MEALTIME:
        return QStr(g_langTotalPrint.m_strBeforeAfterMeal).trimmed();
    case FC_SHOW_SUMMARY:
        return QStr(g_langTotalPrint.m_strSummaryData);
    case FC_USER_SETTINGS:
        return QStr(g_langSystemEtc.m_strSettingUserInfo);
    case FC_MANUAL_INPUT:
        return QStr(g_langSystemEtc.m_strUserInputValues);
    default:
        return QString();
    }
}
