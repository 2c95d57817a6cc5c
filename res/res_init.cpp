#include "res/res_init.h"

#include <QtCore/qglobal.h>

static void initQuorvaneResource() { Q_INIT_RESOURCE(quorvane); }

void QvInitResources() { initQuorvaneResource(); }

QString ResourcePath(const char* type, unsigned id) {
    return QStringLiteral(":/res/%1/%2.png").arg(QString::fromLatin1(type)).arg(id);
}
