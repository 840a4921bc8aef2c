#pragma once

#include "translator.h"

#include <QDate>

// What a date field asks the picker for: the day it opens on and the selectable days.
struct DatePickRequest
{
    QDate initial;
    QDate first;
    QDate last;
    Translator texts;
};
