// One rectangle, for the motion-area drawing.
#pragma once

#include <QObject>
#include <QRect>

class TQRectInfo : public QObject {
    Q_OBJECT
public:
    explicit TQRectInfo(QObject *parent = nullptr) : QObject(parent) {}

    QRect m_rect;
};
