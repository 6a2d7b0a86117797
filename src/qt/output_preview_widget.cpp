// SPDX-License-Identifier: MIT
#include "qt/output_preview_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPen>

#include "preview/polyline.h"

namespace {

// Plots a generator setting as a curve over labelled axes and describes it in words for assistive
// technology. SetSetting computes the preview, then MapCurve turns its points into pixels and
// stores them, so a repaint only draws. MapToWidget is the one mapping for curve, grid and labels,
// and it depends on both the preview's axes and PlotRect; whatever changes either must be followed
// by MapCurve, as SetSetting and resizeEvent do.
constexpr int kGap = 4;  // pixels between a label and what it labels
constexpr qreal kCurveWidth = 2.0;
constexpr int kTickLength = 3;
// Measured, not drawn: it reserves the left margin, so a wider volts label would not fit its box.
constexpr const char* kWidestVoltsLabel = "-10.0";
constexpr const char* kAccessibleName = "Output preview";

// Decides whether SetSetting does any work: a field left out here could change without the plot
// following. The frequency is compared exactly, so the smallest change counts.
bool sameSetting(const preview::SOutputSetting& a, const preview::SOutputSetting& b) {
    return a.nWave == b.nWave && a.dFrequency == b.dFrequency && a.nSerialChar == b.nSerialChar &&
           a.nAmplitudeLevel == b.nAmplitudeLevel && a.nOffsetLevel == b.nOffsetLevel &&
           a.nFilter == b.nFilter;
}

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

QAccessibleInterface* previewAccessible(const QString& key, QObject* pObject) {
    // Qt passes the class name as the key, so this string must change with the class. For other
    // keys the null result lets Qt go on to its other factories.
    if (key == QLatin1String("COutputPreviewWidget") && pObject->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(pObject), QAccessible::Graphic);
    }
    return nullptr;
}

}  // namespace

void InstallPreviewAccessibility() {
    // The static's initialiser runs once however many widgets are made, so the factory is not
    // installed again.
    static const bool bInstalled = [] {
        QAccessible::installFactory(previewAccessible);
        return true;
    }();
    (void)bInstalled;
}

COutputPreviewWidget::COutputPreviewWidget(QWidget* pParent) : QWidget(pParent) {
    InstallPreviewAccessibility();
    // Reached by Tab, so a screen reader user can stop on it and hear what it shows.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(kAccessibleName);
    setAccessibleDescription(text(preview::DescribeOutput(m_setting)));
}

void COutputPreviewWidget::SetSetting(const preview::SOutputSetting& setting) {
    // Without the flag, a first setting equal to the default one would be skipped and its preview
    // never computed.
    if (m_bHasSetting && sameSetting(setting, m_setting)) return;
    m_setting = setting;
    m_bHasSetting = true;
    m_preview = preview::PreviewOutput(setting);
    setAccessibleDescription(text(preview::DescribeOutput(setting)));
    // Needs the new m_preview, whose points and axis ranges it reads.
    MapCurve();
    update();
}

QSize COutputPreviewWidget::sizeHint() const {
    constexpr int kWidthInCharacters = 40, kHeightInLines = 8;
    return {fontMetrics().averageCharWidth() * kWidthInCharacters,
            fontMetrics().height() * kHeightInLines};
}

QRectF COutputPreviewWidget::PlotRect() const {
    const QFontMetrics metrics = fontMetrics();
    const int left = metrics.horizontalAdvance(kWidestVoltsLabel) + kGap + kTickLength;
    const int top = metrics.height() + kGap;
    // Two lines of text below the plot: the tick labels, then the time title.
    const int bottom = 2 * metrics.height() + kGap + kTickLength;
    // Time labels are centred on their ticks, so half of one at the right end sticks out past the
    // plot.
    const int right = metrics.horizontalAdvance(QStringLiteral("00.0")) / 2 + kGap;
    return QRectF(left, top, width() - left - right, height() - top - bottom);
}

QPointF COutputPreviewWidget::MapToWidget(double dTime, double dVolts) const {
    const QRectF plot = PlotRect();
    const preview::SAxis& t = m_preview.time;
    const preview::SAxis& v = m_preview.volts;
    // An axis without extent, such as before the first setting, counts as 1 wide to avoid a
    // division by zero.
    const double tSpan = t.dMax > t.dMin ? t.dMax - t.dMin : 1.0;
    const double vSpan = v.dMax > v.dMin ? v.dMax - v.dMin : 1.0;
    // Pixels grow downwards while volts grow upwards, hence the subtraction: for an axis from -10
    // to 10 and a plot from y 20 to 220, 5 volts gives 220 - 15 / 20 * 200 = 70.
    return {plot.left() + (dTime - t.dMin) / tSpan * plot.width(),
            plot.bottom() - (dVolts - v.dMin) / vSpan * plot.height()};
}

// Thinned to what a pixel can show: a wide smoothed pen costs by the segment.
void COutputPreviewWidget::MapCurve() {
    constexpr double kTolerance = 0.2;  // pixels
    std::vector<preview::SPixelPoint> pixels;
    pixels.reserve(m_preview.points.size());
    for (const preview::SPlotPoint& point : m_preview.points) {
        const QPointF at = MapToWidget(point.dTime, point.dVolts);
        pixels.push_back({at.x(), at.y()});
    }
    m_curve.clear();
    for (const preview::SPixelPoint& point : preview::Thinned(pixels, kTolerance)) {
        m_curve.append(QPointF(point.dX, point.dY));
    }
}

void COutputPreviewWidget::resizeEvent(QResizeEvent* pEvent) {
    QWidget::resizeEvent(pEvent);
    // The stored curve is in pixels of the old size and would no longer match the grid, which is
    // mapped at each paint.
    MapCurve();
}

void COutputPreviewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    const QRectF plot = PlotRect();
    painter.setPen(colours.color(QPalette::Text));
    // With nothing to plot, the words a screen reader gets are drawn instead, and the focus frame
    // still has to follow.
    if (!m_preview.bShown) {
        painter.drawText(rect(), Qt::AlignCenter, text(preview::DescribeOutput(m_setting)));
        paintFocus(painter);
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    QPen grid(colours.color(QPalette::Mid));
    grid.setStyle(Qt::DotLine);
    for (const preview::STick& tick : m_preview.volts.ticks) {
        // Only y is used; the time passed in merely completes the point.
        const qreal y = MapToWidget(m_preview.time.dMin, tick.dValue).y();
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(colours.color(QPalette::Text));
        const QRectF label(0, y - metrics.height() / 2.0, plot.left() - kGap - kTickLength,
                           metrics.height());
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, text(tick.label));
    }
    for (const preview::STick& tick : m_preview.time.ticks) {
        const qreal x = MapToWidget(tick.dValue, m_preview.volts.dMin).x();
        painter.setPen(grid);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(colours.color(QPalette::Text));
        const QString label = text(tick.label);
        const qreal half = metrics.horizontalAdvance(label) / 2.0;
        // Text drawn at a point starts at its baseline, so the ascent is added to keep the label
        // below the plot.
        painter.drawText(QPointF(x - half, plot.bottom() + kTickLength + metrics.ascent()), label);
    }
    painter.setPen(colours.color(QPalette::Text));
    painter.drawRect(plot);
    painter.drawText(QPointF(0, metrics.ascent()), text(m_preview.volts.title));
    const QString timeTitle = text(m_preview.time.title);
    painter.drawText(
        QPointF(plot.right() - metrics.horizontalAdvance(timeTitle), height() - metrics.descent()),
        timeTitle);
    // Turned on only now, so the straight grid lines and the border are drawn without smoothing.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colours.color(QPalette::Highlight), kCurveWidth));
    // Keeps the curve and its wide pen inside the plot. The clip has to be lifted before
    // paintFocus, whose frame lies at the widget's edge and would be cut away.
    painter.setClipRect(plot);
    painter.drawPolyline(m_curve);
    painter.setClipping(false);
    paintFocus(painter);
}

// A frame round the whole plot while it has the keyboard focus, as a button shows its own.
void COutputPreviewWidget::paintFocus(QPainter& painter) const {
    if (!hasFocus()) return;
    constexpr qreal kFrameWidth = 2.0;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(palette().color(QPalette::Highlight), kFrameWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so a frame 2 pixels wide moved in by 1 lies just within the
    // widget.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
