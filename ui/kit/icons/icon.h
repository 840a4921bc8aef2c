#pragma once

#include <QObject>

namespace icon_names {

Q_NAMESPACE

// Every icon the screens draw, by picture rather than by the screen that first used it: one
// name per drawing, so two screens showing the same picture ask for the same name.
enum class Icon {
    None,
    // Actions and controls
    Add,
    Close,
    Remove,
    Check,
    CheckBox,
    ChevronUp,
    ChevronDown,
    ChevronRight,
    DropDown,
    ArrowBack,
    Edit,
    EditNote,
    Delete,
    Filter,
    Play,
    Pause,
    OpenInFull,
    OpenInNew,
    OpenExternal,
    // Node facts
    Bolt,
    Star,
    StarOutline,
    Flag,
    FlagFilled,
    Block,
    Hourglass,
    HourglassCurved,
    Link,
    Calendar,
    Today,
    DateRange,
    Clock,
    Timer,
    LockClock,
    Bell,
    Repeat,
    History,
    SendLater,
    RepeatSquare,
    Tag,
    Note,
    Chat,
    Folder,
    Dashboard,
    SearchOff,
    Update,
    Help,
    Tune,
    Speed,
    // Lists and their controls
    Restore,
    Sweep,
    Search,
    ArrowUp,
    ArrowDown,
    SortByAlpha,
    DoneAll,
    // States
    Circle,
    CheckCircle,
    CheckCircleOutline,
    PauseCircle,
    ErrorOutline,
    LightBulb,
    Info,
    // Files
    AttachFile,
    PaperClip,
    Image,
    BrokenImage,
    Document,
    PdfDocument,
    // Sign-in
    Mail,
    Eye,
    EyeOff,
    // Text formatting
    Bold,
    Italic,
    Underline,
    Strikethrough,
    Code,
    Heading,
    Quote,
    BulletList,
    NumberedList,
    Checklist,
    // Help and feedback
    Book,
    Reader,
    SupportAgent,
    Globe,
    AtSign,
    Copy,
    Refresh,
    Review,
    Map,
    Sparkles,
    Forum,
};
Q_ENUM_NS(Icon)

} // namespace icon_names

using icon_names::Icon;
