#pragma once
// A widget that shows one forecast design standalone (the design window's
// chart and the forecast list's preview).

#include <QWidget>

class CForecastObj;

class CForecastPreview : public QWidget {
public:
    explicit CForecastPreview(QWidget* parent = nullptr);
    // Stays the caller's; null shows an empty face.
    void SetDesign(const CForecastObj* design);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const CForecastObj* m_pDesign = nullptr;
};
