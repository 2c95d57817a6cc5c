/*
 * Shows a small widget on the test display and checks that it becomes visible.
 */
#include <gtest/gtest.h>

#include <QWidget>

TEST(UiSmoke, OffscreenWidget) {
    QWidget w;
    w.resize(10, 10);
    w.show();
    EXPECT_TRUE(w.isVisible());
}
