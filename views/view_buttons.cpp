#include "views/view_buttons.h"

#include <QString>
#include <QWidget>

#include "controls/image_button.h"
#include "core/frame_messages.h"

void MakeViewButtons(QWidget* host, const ViewButtonSpec* specs, int count, CImageButton** buttons) {
    for (int i = 0; i < count; ++i) {
        buttons[i] = new CImageButton(host);
        buttons[i]->setObjectName(QStringLiteral("IDC_%1").arg(specs[i].id));
        if (int command = specs[i].command)
            QObject::connect(buttons[i], &QAbstractButton::clicked, host, [command] { SendFrameCommand(command); });
    }
}

std::vector<CImageButton*> PlaceViewButtons(const ViewButtonSpec* specs, int count, CImageButton* const* buttons) {
    std::vector<CImageButton*> background;
    for (int i = 0; i < count; ++i) {
        const ViewButtonSpec& spec = specs[i];
        buttons[i]->LoadNormalImage(spec.picture, "PNG");
        if (spec.alternate)
            buttons[i]->LoadAlternateImage(spec.alternate, "PNG");
        buttons[i]->SetDisabled(FALSE);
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
