// The awaiting layers' headers plus the widget toolkit classes most screens and controls use.
#pragma once

#include "wexo_pch_await.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRectF>
#include <QVBoxLayout>
#include <QWidget>
