#include "res/res_init.h"

#include <QtCore/qglobal.h>
#include <QDir>

static void initQuorvaneResource() { Q_INIT_RESOURCE(quorvane); }

void QvInitResources() { initQuorvaneResource(); }
