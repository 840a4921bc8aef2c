#pragma once

// How a message of the application state is shown: on the danger or on the success colour, or
// neutral for news that is neither (a sync still running on the backend).
enum class SnackTone { Danger, Success, Neutral };

// The picture beside a message, when it has one: the check of a done job or the outlined mark
// of a failure.
enum class SnackIcon { None, CheckCircle, ErrorOutline };
