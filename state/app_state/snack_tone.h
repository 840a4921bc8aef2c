#pragma once

// How a message of the application state is shown: on the danger or on the success colour.
enum class SnackTone { Danger, Success };
