#pragma once
// A static text that paints a solid or gradient back (or a bitmap the user
// drops on it) and draws its text word-wrapped in its own font and colour,
// through an off-screen image so it never flickers.

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QStringList>
#include <functional>

#include "platform/win_types.h"

class CGradientLabel : public QFrame {
    Q_OBJECT
public:
    // The static styles that steer the text drawing.
    static constexpr DWORD SS_LEFT = 0x0000;
    static constexpr DWORD SS_CENTER = 0x0001;
    static constexpr DWORD SS_RIGHT = 0x0002;
    static constexpr DWORD SS_NOPREFIX = 0x0080;
    static constexpr DWORD SS_CENTERIMAGE = 0x0200;
    static constexpr DWORD SS_ENDELLIPSIS = 0x4000;
    static constexpr DWORD SS_PATHELLIPSIS = 0x8000;
    static constexpr DWORD SS_WORDELLIPSIS = 0xC000;
    static constexpr DWORD SS_ELLIPSISMASK = 0xC000;

    explicit CGradientLabel(QWidget* parent = nullptr, DWORD dwStyle = SS_LEFT);
    ~CGradientLabel() override;

    // start is the solid colour and the gradient's start; fill mode 0 solid,
    // 1 left to right, anything else top to bottom.
    void SetBackColors(COLORREF start, COLORREF end, int nFillMode);
    void SetTextColor(COLORREF color);
    // Height as a cell height in pixels (0: default), weight 100..900 (0:
    // normal); "SYSTEM" and "Arial" map to the fonts installed here.
    void SetLabelFont(const char* faceName, int height, int weight, BOOL bRedraw);
    void SetWindowText(const CString& text);
    CString GetWindowText() const;
    // Makes bitmap the background, stretched over the label; path is kept.
    void SetBackgroundBitmap(const QImage& bitmap, const CString& path);
    // The drop handler's work on a list of local file names: exactly one
    // file ending in ".bmp" (any case) that loads as a bitmap. TRUE when taken.
    BOOL OnDropFiles(const QStringList& files);

    DWORD GetStaticStyle() const { return m_dwStyle; }
    void SetStaticStyle(DWORD dwStyle);
    BOOL HasBackgroundBitmap() const { return m_bDroppedBitmap; }
    const CString& GetBitmapPath() const { return m_strBitmapPath; }
    const QFont& GetLabelFont() const { return m_font; }

    // Splits text into the lines drawn, growing each line one character at a
    // time while textWidth(line) fits in width. CR LF or LF CR ends a line;
    // a lone CR or LF stays as a character. A too-wide line ends at the space
    // that does not fit or else before its own last space (that space
    // dropped); a word wider than the label is cut at its last fitting
    // character; a label narrower than one character takes one per line.
    static QStringList SplitLines(const QString& text, int width,
                                  const std::function<int(const QString&)>& textWidth);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void DrawItem(QPainter* pDC, const QRect& rect);
    void DrawLabelText(QPainter* pDC, const QRect& rect);

    QString m_strText;
    BOOL m_bWordWrap;
    QColor m_crText;
    int m_nFillMode;
    QColor m_crBack;
    QColor m_crGradientEnd;
    QColor m_crGradientStart;
    DWORD m_dwStyle;
    BOOL m_bDroppedBitmap;
    QImage m_bitmap;
    CString m_strBitmapPath;
    QFont m_font;
};
