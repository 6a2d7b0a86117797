// SPDX-License-Identifier: MIT
#pragma once

#include <QPolygonF>
#include <QRectF>
#include <QWidget>

class QPainter;

#include "preview/output_preview.h"

// The preview of the output as a small plot: volts over time with labelled axes, the curve of
// the pure preview. It computes and paints only when the setting changes (or the widget is
// resized); a screen reader reads it as an image whose description says what the plot shows.
class COutputPreviewWidget : public QWidget {
    Q_OBJECT

public:
    explicit COutputPreviewWidget(QWidget* pParent = nullptr);

    // Takes the setting the generator has; the same setting again does nothing.
    void SetSetting(const preview::SOutputSetting& setting);
    const preview::SOutputPreview& Preview() const { return m_preview; }
    // Where a point of the plot is drawn, in the widget's pixels.
    QPointF MapToWidget(double dTime, double dVolts) const;
    QRectF PlotRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void MapCurve();
    void paintFocus(QPainter& painter) const;

    preview::SOutputSetting m_setting;
    bool m_bHasSetting = false;
    preview::SOutputPreview m_preview;
    QPolygonF m_curve;  // the points in pixels, kept until the setting or the size changes
};

// Makes the preview an image to assistive technology; once, before the first widget is shown.
void InstallPreviewAccessibility();
