#pragma once
// The icon button with a shaded face: an 8-bit bitmap in the system's button
// colours with a fine grain, and a lighter copy for the hovered look.

#include "controls/dib_section.h"
#include "controls/icon_button.h"

class CShadeButtonEx : public CIconButton {
    Q_OBJECT
public:
    explicit CShadeButtonEx(QWidget* parent = nullptr);
    ~CShadeButtonEx() override;

    // Builds both faces for the button's present size. The grain comes from a
    // generator seeded afresh on every call, so equal buttons get equal faces.
    void SetShadeStyle(unsigned int shadeID, int granularity, int highlight, int coloring, COLORREF color);

    const CDibSection& GetNormalFace() const { return m_dNormal; }
    const CDibSection& GetHotFace() const { return m_dh; }

    // Fills an 8-bit face of width x height: the palette runs from shadow
    // (entry 0) over face (128) to highlight (255), is blended toward color by
    // coloring percent, and the pixels rise from the bottom right to the top
    // left with a grain of plus or minus granularity steps.
    static void BuildFace(CDibSection& dib, int width, int height, int granularity, COLORREF shadow,
                          COLORREF face, COLORREF highlight, int coloring, COLORREF color);

protected:
    void PaintBackground(QPainter* pDC, const QRect& rect) override;
    void PaintFrame(QPainter* pDC, const QRect& rect) override;

private:
    CDibSection m_dNormal;
    CDibSection m_dh;
};
