#include "platform/qt/qt_print_device.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPen>
#include <QPrinter>

#include <cmath>

#include "platform/file_io.h"
#include "platform/qt/platform_qt.h"
#include "platform/text_format.h"

namespace {

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A printer for one PDF job into file, with the page, resolution and document
// settings of printer.
std::unique_ptr<QPrinter> PdfPrinterLike(const QPrinter& printer, const QString& file) {
    auto pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
    pdf->setOutputFormat(QPrinter::PdfFormat);
    pdf->setPdfVersion(printer.pdfVersion());
    pdf->setResolution(printer.resolution());
    pdf->setFullPage(printer.fullPage());
    pdf->setPageLayout(printer.pageLayout());
    pdf->setColorMode(printer.colorMode());
    pdf->setDocName(printer.docName());
    pdf->setCreator(printer.creator());
    pdf->setOutputFileName(file);
    return pdf;
}

} // namespace

CQtPrintDevice::CQtPrintDevice(QPrinter* printer, int minimumWidth)
    : m_printer(printer), m_target(printer), m_minimumWidth(minimumWidth) {}

CQtPrintDevice::~CQtPrintDevice() {
    if (m_painter.isActive())
        m_painter.end();
    EndPdfFile();
}

QString CQtPrintDevice::PrinterFamily(const std::string& face) {
    // The bold table headers must fit their columns: Liberation Sans is narrow
    // enough, the screen's DejaVu Sans is not.
    if (face.empty() || platform::EqualsNoCase(face, "SYSTEM") || platform::EqualsNoCase(face, "Arial"))
        return QStringLiteral("Liberation Sans");
    return QString::fromStdString(face);
}

std::string CQtPrintDevice::PartsListIn(const std::string& dataFolder) {
    return dataFolder.empty() ? std::string() : dataFolder + "/pdf_parts.lst";
}

int CQtPrintDevice::RemoveLeftoverParts(const std::string& dataFolder) {
    return platform::RemoveNotedTempFiles(PartsListIn(dataFolder));
}

bool CQtPrintDevice::Failed() const {
    return m_target == nullptr || m_target->printerState() == QPrinter::Error ||
           m_target->printerState() == QPrinter::Aborted;
}

bool CQtPrintDevice::StartDoc(const std::string& documentName) {
    if (m_printer == nullptr || !m_printer->isValid() || m_painter.isActive())
        return false;
    m_printer->setDocName(QStr(documentName));
    m_target = m_printer;
    m_partResult = platform::PartResult::Ok;
    m_partError = 0;
    const QString chosen = m_printer->outputFileName();
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !chosen.isEmpty()) {
        // A device or pipe in place of the file is written straight; a link is
        // followed, so the report replaces the file it points to, not the link.
        QString output = chosen;
        const QFileInfo info(chosen);
        if (!info.exists() || info.isFile()) {
            // No job runs now: whatever the list names was left by a killed one,
            // and goes before the part is made.
            const QString target = info.exists() ? info.canonicalFilePath() : chosen;
            m_partResult = m_pdfPart.Make(target.toStdString(), m_partsList);
            m_partError = m_pdfPart.Error();
            if (m_partResult != platform::PartResult::Ok)
                return false;
            output = QString::fromStdString(m_pdfPart.Path());
        }
        m_pdfPrinter = PdfPrinterLike(*m_printer, output);
        m_target = m_pdfPrinter.get();
    }
    if (!m_painter.begin(m_target)) {
        EndPdfFile();
        return false;
    }
    const double deviceWidth = m_target->width();
    const double deviceHeight = m_target->height();
    m_scale = m_target->resolution() / static_cast<double>(platform::kPrintUnitsPerInch);
    if (deviceWidth / m_scale < m_minimumWidth)
        m_scale = deviceWidth / m_minimumWidth;
    if (m_scale <= 0.0 || deviceHeight <= 0.0) {
        m_painter.end();
        EndPdfFile();
        return false;
    }
    m_pageWidth = static_cast<int>(std::floor(deviceWidth / m_scale));
    m_pageHeight = static_cast<int>(std::floor(deviceHeight / m_scale));
    m_painter.scale(m_scale, m_scale);
    m_pagesStarted = 0;
    m_bLinePenSet = false;
    m_bStarted = true;
    return !Failed();
}

bool CQtPrintDevice::EndDoc() {
    if (!m_painter.isActive())
        return false;
    m_bStarted = false;
    bool ended = m_painter.end() && !Failed() && PdfFileComplete();
    if (ended && !m_pdfPart.Path().empty())
        ended = m_pdfPart.Commit();
    EndPdfFile();
    return ended;
}

bool CQtPrintDevice::PdfFileComplete() const {
    // The PDF writer does not report failed writes (a full disk): a finished file
    // ends with its end-of-file mark.
    if (m_target->outputFormat() != QPrinter::PdfFormat || m_target->outputFileName().isEmpty())
        return true;
    QFile file(m_target->outputFileName());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size < 16 || !file.seek(size - 16))
        return false;
    return file.read(16).contains("%%EOF");
}

void CQtPrintDevice::EndPdfFile() {
    // The printer closes its file before the part goes.
    m_target = m_printer;
    m_pdfPrinter.reset();
    m_pdfPart.Discard();
}

void CQtPrintDevice::AbortDoc() {
    // A job that never started wrote nothing: a file already there stays.
    if (m_printer == nullptr || !m_bStarted)
        return;
    m_bStarted = false;
    m_target->abort();
    if (m_painter.isActive())
        m_painter.end();
    EndPdfFile();
}

bool CQtPrintDevice::StartPage() {
    if (!m_painter.isActive() || Failed())
        return false;
    // The printer opens the first page itself when the painter begins.
    if (m_pagesStarted++ > 0 && !m_target->newPage())
        return false;
    return !Failed();
}

bool CQtPrintDevice::EndPage() {
    return m_painter.isActive() && !Failed();
}

int CQtPrintDevice::CreateFont(const std::string& face, int height, int weight) {
    QFont font(PrinterFamily(face));
    font.setPixelSize(height > 0 ? height : 1);
    font.setBold(weight >= 700);
    font.setHintingPreference(QFont::PreferNoHinting);
    m_fonts.push_back(font);
    m_metrics.emplace_back(font);
    return static_cast<int>(m_fonts.size()) - 1;
}

void CQtPrintDevice::SelectFont(int font) {
    if (font >= 0 && font < static_cast<int>(m_fonts.size()))
        m_font = font;
}

void CQtPrintDevice::GetTextExtent(const std::string& text, int* width, int* height) {
    const QFontMetricsF metrics =
        m_font >= 0 ? m_metrics[static_cast<size_t>(m_font)] : QFontMetricsF(QFont());
    *width = static_cast<int>(std::ceil(metrics.horizontalAdvance(QStr(text))));
    *height = static_cast<int>(std::ceil(metrics.height()));
}

void CQtPrintDevice::TextOut(int x, int y, const std::string& text) {
    if (!m_painter.isActive())
        return;
    const QFont font = m_font >= 0 ? m_fonts[static_cast<size_t>(m_font)] : QFont();
    const QFontMetricsF metrics = m_font >= 0 ? m_metrics[static_cast<size_t>(m_font)] : QFontMetricsF(font);
    const QString s = QStr(text);
    // The painter clips only a text that reaches past the clipping area: most
    // table cells fit, and each clip costs the PDF a saved graphics state.
    const QRectF box(x, y, metrics.horizontalAdvance(s), metrics.height());
    const bool clip =
        m_clipped && !QRectF(m_clip.left, m_clip.top, m_clip.right - m_clip.left, m_clip.bottom - m_clip.top)
                          .contains(box);
    if (clip)
        m_painter.setClipRect(
            QRectF(m_clip.left, m_clip.top, m_clip.right - m_clip.left, m_clip.bottom - m_clip.top));
    else if (m_painterClipped)
        m_painter.setClipping(false);
    m_painterClipped = clip;
    m_painter.setFont(font);
    m_painter.setPen(ToQColor(m_textColor));
    m_bLinePenSet = false;
    m_painter.drawText(QPointF(x, y + metrics.ascent()), s);
}

void CQtPrintDevice::Line(int x1, int y1, int x2, int y2) {
    if (!m_painter.isActive() || m_pen.style == platform::PrintPenStyle::None)
        return;
    if (m_painterClipped) {
        m_painter.setClipping(false);
        m_painterClipped = false;
    }
    // A table draws thousands of lines with one pen: it is handed to the painter once.
    if (!m_bLinePenSet || !(m_linePen == m_pen)) {
        QPen pen(ToQColor(m_pen.color));
        if (m_pen.width > 0)
            pen.setWidthF(m_pen.width);
        else
            pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
        if (m_pen.style == platform::PrintPenStyle::Dash)
            pen.setStyle(Qt::DashLine);
        else if (m_pen.style == platform::PrintPenStyle::Dot)
            pen.setStyle(Qt::DotLine);
        m_painter.setPen(pen);
        m_linePen = m_pen;
        m_bLinePenSet = true;
    }
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void CQtPrintDevice::SetClip(const platform::PrintRect& rect) {
    m_clip = rect;
    m_clipped = true;
}

void CQtPrintDevice::ClearClip() {
    m_clipped = false;
}
