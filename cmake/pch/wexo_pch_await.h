// The common headers plus QCoro, for the layers whose calls await the backend.
#pragma once

#include "wexo_pch.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QUrl>
