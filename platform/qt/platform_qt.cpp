#include "platform/qt/platform_qt.h"
