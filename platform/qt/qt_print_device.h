#pragma once
// The print device over a QPrinter: a system printer (through CUPS where it is
// installed) or a PDF file. Device units are 1/300 inch whatever the printer's
// resolution; when the printable width is narrower than the layout's widest
// line, the whole page is scaled down to fit instead of being cut off.
// A PDF job is written into "<file>.tmp-XXXXXX" beside the chosen file and
// renamed over it only when it has ended whole: a job that is cut short (a kill,
// a crash, a full disk) leaves the file that was there untouched, and its part is
// noted in the parts list for as long as it can be on disk. Each PDF job
// is written by a printer of its own, set up as the chosen one: a failed write
// leaves the chosen printer's writer unable to write again.

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>

#include <memory>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/print_device.h"

class QPrinter;

class CQtPrintDevice : public platform::IPrintDevice {
public:
    // minimumWidth: the width in device units that must fit across the page.
    CQtPrintDevice(QPrinter* printer, int minimumWidth);
    ~CQtPrintDevice() override;
    CQtPrintDevice(const CQtPrintDevice&) = delete;
    CQtPrintDevice& operator=(const CQtPrintDevice&) = delete;

    // The printer face that stands in for a face name the program uses.
    static QString PrinterFamily(const std::string& face);

    // The list in the user data folder dataFolder that names the temporary file
    // of a PDF job while it runs ("" without a folder).
    static std::string PartsListIn(const std::string& dataFolder);
    // Removes what killed jobs left beside their files, as the list names it:
    // only the very files they made. At the start and before each job, never
    // while a job runs.
    static int RemoveLeftoverParts(const std::string& dataFolder);
    // The list this device's PDF jobs note their temporary files in; none by default.
    void SetPartsList(const std::string& list) { m_partsList = list; }
    // Why the last StartDoc made no PDF file: Ok when it did, or the job was no
    // PDF job; ListUnusable when the parts list could not be read or written,
    // Failed when the file could not be made in its folder. PartError is the
    // system's reason.
    platform::PartResult PartResult() const { return m_partResult; }
    int PartError() const { return m_partError; }

    // The painter of the open page, in device units, for drawing what is not
    // text or rules (the charts); valid between StartDoc and EndDoc.
    QPainter& Painter() { return m_painter; }
    // Device pixels per device unit.
    double Scale() const { return m_scale; }

    bool StartDoc(const std::string& documentName) override;
    bool EndDoc() override;
    void AbortDoc() override;
    bool StartPage() override;
    bool EndPage() override;
    int PageWidth() const override { return m_pageWidth; }
    int PageHeight() const override { return m_pageHeight; }
    int CreateFont(const std::string& face, int height, int weight) override;
    void SelectFont(int font) override;
    int SelectedFont() const override { return m_font; }
    void GetTextExtent(const std::string& text, int* width, int* height) override;
    void TextOut(int x, int y, const std::string& text) override;
    void SetTextColor(COLORREF color) override { m_textColor = color; }
    COLORREF GetTextColor() const override { return m_textColor; }
    void SetPen(const platform::PrintPen& pen) override { m_pen = pen; }
    platform::PrintPen GetPen() const override { return m_pen; }
    void Line(int x1, int y1, int x2, int y2) override;
    void SetClip(const platform::PrintRect& rect) override;
    void ClearClip() override;
    bool HasClip() const override { return m_clipped; }
    platform::PrintRect GetClip() const override { return m_clip; }

private:
    bool Failed() const;
    bool PdfFileComplete() const;
    // The job's own printer goes; the part is removed unless it was moved into place.
    void EndPdfFile();

    QPrinter* m_printer;
    // The printer the job is drawn on: the chosen one, or a PDF job's own.
    QPrinter* m_target;
    std::unique_ptr<QPrinter> m_pdfPrinter;
    // While a PDF job runs: the part its printer writes, made beside the file
    // it replaces (a link followed).
    platform::CNotedPart m_pdfPart;
    std::string m_partsList;
    platform::PartResult m_partResult = platform::PartResult::Ok;
    int m_partError = 0;
    int m_minimumWidth;
    QPainter m_painter;
    double m_scale = 1.0;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    int m_pagesStarted = 0;
    bool m_bStarted = false;
    std::vector<QFont> m_fonts;
    std::vector<QFontMetricsF> m_metrics;
    int m_font = -1;
    COLORREF m_textColor = RGB(0, 0, 0);
    platform::PrintPen m_pen;
    bool m_clipped = false;
    platform::PrintRect m_clip;
    bool m_painterClipped = false;
    platform::PrintPen m_linePen; // the pen the painter holds for lines
    bool m_bLinePenSet = false;
};
