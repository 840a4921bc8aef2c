#pragma once

// How a message of the application state is shown: on the danger or on the success colour, or
// neutral for news that is neither (a sync still running on the backend).
enum class SnackTone { Danger, Success, Neutral };
