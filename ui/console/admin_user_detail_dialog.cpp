/*
 * Shows one user's usage in a dialog: a spinner while the detail loads, then a scrolling body or
 * an error text. The first show queues the model's load, and the model's changed signal runs
 * refresh(), which decides whether the body is built, built again or only told the hovered day.
 * The chart reports hovering to the model and not to the dialog, so the hovered day outlives a
 * rebuilt body. What the chips, tiles and date lines say comes from the model's static functions;
 * here they only become widgets.
 */
#include "console/admin_user_detail_dialog.h"

#include "app_translations.h"
#include "console/admin_chart_legend.h"
#include "console/admin_chart_series.h"
#include "console/admin_chip.h"
#include "console/admin_line_chart.h"
#include "console/admin_stat_tile.h"
#include "console/admin_user_detail_model.h"
#include "framing/ui_section_header.h"
#include "framing/ui_wrap_layout.h"
#include "progress/ui_busy_spinner.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A block of views that run on into further lines.
QWidget *detailWrap(const QList<QWidget *> &views, int gap)
{
    auto *box = new QWidget;
    auto *wrap = new UiWrapLayout(gap, gap, box);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (QWidget *view : views)
        wrap->addWidget(view);
    return box;
}

// The widgets come back without a parent, so nothing owns them until detailWrap() puts them into
// its layout.
QList<QWidget *> detailChips(const QList<AdminUserDetailModel::Chip> &chips)
{
    QList<QWidget *> views;
    for (const AdminUserDetailModel::Chip &entry : chips)
        views.append(AdminUserDetailDialog::chip(entry.text, entry.active, entry.icon));
    return views;
}

QList<QWidget *> detailTiles(const QList<AdminUserDetailModel::Tile> &tiles, int width)
{
    QList<QWidget *> views;
    for (const AdminUserDetailModel::Tile &tile : tiles)
        views.append(new AdminStatTile(tile.label, tile.value, tile.hint, tile.icon, width));
    return views;
}

} // namespace

QWidget *AdminUserDetailDialog::chip(const QString &text, bool active, Icon icon)
{
    return new AdminChip(text, active, icon);
}

// Sets up only what is known before the load. The body needs the detail, so _build() adds it
// later, and the model is a child of the dialog and ends with it.
AdminUserDetailDialog::AdminUserDetailDialog(AdminUser user, AdminConsoleCalls &calls,
                                             QWidget *parent)
    : AdminConsoleDialog(parent)
    , _model(new AdminUserDetailModel(std::move(user), calls, this))
    , _close(button(ButtonRole::Muted, QStringLiteral("adminDetailClose")))
    , _loading(new QWidget)
    , _spinner(new UiBusySpinner(28))
{
    setObjectName(QStringLiteral("adminUserDetailDialog"));
    _spinner->setObjectName(QStringLiteral("adminDetailSpinner"));
    auto *loadingRow = new QVBoxLayout(_loading);
    loadingRow->setContentsMargins(0, 24, 0, 24);
    loadingRow->addWidget(_spinner, 0, Qt::AlignCenter);

    // Read back from the model, because the parameter was moved into it and no longer holds the
    // user.
    const AdminUser &shown = _model->user();
    AdminDialogFrame::Content content;
    content.title = AdminUserDetailModel::title(shown, look().translator());
    const QString subtitle = AdminUserDetailModel::subtitle(shown);
    if (!subtitle.isEmpty())
        content.subtitle = subtitle;
    // The spinner block must stay in the frame's layout even when hidden: _build() finds the
    // body's place by its index.
    content.body = {_loading};
    content.actions = {_close};
    content.width = frameWidth;
    connect(_close, &QPushButton::clicked, this, [this] { emit finished(false); });
    connect(_model, &AdminUserDetailModel::changed, this, &AdminUserDetailDialog::refresh);
    setFrame(std::move(content));
    frame()->closeButton()->setObjectName(QStringLiteral("adminDetailFrameClose"));
}

// Loads on the first show only; hiding and showing the dialog again, even after a failed load,
// fetches nothing.
void AdminUserDetailDialog::showEvent(QShowEvent *event)
{
    AdminConsoleDialog::showEvent(event);
    if (_started)
        return;
    // Set before the timer fires, so a second show in between queues no second load. The model is
    // the timer's context, which drops the call if the model is gone by then.
    _started = true;
    // After the first frame.
    QTimer::singleShot(0, _model, [model = _model] { model->load(); });
}

// Values are appended in the order of the daily entries, so index i means the same day in all
// three series and in the chart's list of days. Without a detail the series keep their names and
// colours but have no values.
QList<AdminChartSeries> AdminUserDetailDialog::_series() const
{
    const KitLook &kit = look();
    const Translator texts = kit.translator();
    AdminChartSeries created{
        texts(QStringLiteral("admin_detail_series_created")), kit.accent, {}, {}, {}};
    AdminChartSeries changed{texts(QStringLiteral("admin_detail_series_changed")),
                             kit_look::withAlpha(kit.muted, 0.7),
                             {},
                             {},
                             {}};
    AdminChartSeries completed{
        texts(QStringLiteral("admin_detail_series_completed")), kit.success, {}, {}, {}};
    if (const auto &detail = _model->detail()) {
        for (const AdminUserDay &day : detail->daily) {
            created.values.append(day.created);
            changed.values.append(day.changed);
            completed.values.append(day.completed);
        }
    }
    return {created, changed, completed};
}

// Needs a loaded detail, which is dereferenced unchecked; refresh() tests for it before calling.
void AdminUserDetailDialog::_build()
{
    const std::optional<AdminUserDetail> &detail = _model->detail();
    const KitLook &kit = look();
    const Translator texts = kit.translator();
    ++_builds;
    _builtLook = kit;
    // deleteLater() waits for the event loop, so the old body is hidden first; otherwise both
    // would show for a moment.
    if (_body) {
        _body->hide();
        _body->deleteLater();
    }
    // Both pointed into the old body. The chart is made again only if there are days, so its
    // pointer must not keep the old value.
    _chart = nullptr;
    _legend = nullptr;

    auto *column = new QWidget;
    auto *blocks = new QVBoxLayout(column);
    blocks->setContentsMargins(0, 0, 4, 0);
    blocks->setSpacing(12);
    blocks->addWidget(detailWrap(detailChips(AdminUserDetailModel::factChips(*detail, texts)), 8));

    QList<QWidget *> dates;
    for (const AdminUserDetailModel::DateLine &line :
         AdminUserDetailModel::dateLines(_model->user(), texts)) {
        auto *label = new QLabel(line.text);
        label->setObjectName(line.warning ? QStringLiteral("adminDetailDeleteAt")
                                          : QStringLiteral("adminDetailDate"));
        // By default a QLabel guesses whether its text is rich text; plain text shows the line
        // literally.
        label->setTextFormat(Qt::PlainText);
        label->setFont(kit.font(12, 400));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, line.warning ? kit.warning : kit.muted);
        label->setPalette(palette);
        dates.append(label);
    }
    blocks->addWidget(detailWrap(dates, 16));

    // The 4 px come on top of the layout's spacing of 12, so a header stands 16 px below the
    // section before it but 12 px above its own content.
    const auto header = [&](const char *key) {
        blocks->addSpacing(4);
        blocks->addWidget(new UiSectionHeader(texts(QString::fromLatin1(key)), kit.muted));
    };
    header("admin_detail_section_usage");
    blocks->addWidget(detailWrap(detailTiles(AdminUserDetailModel::usageTiles(*detail, texts),
                                             AdminUserDetailModel::usageTileWidth),
                                 8));
    header("admin_detail_section_kinds");
    blocks->addWidget(detailWrap(detailTiles(AdminUserDetailModel::kindTiles(*detail, texts),
                                             AdminUserDetailModel::kindTileWidth),
                                 8));
    header("admin_detail_section_features");
    blocks->addWidget(
        detailWrap(detailChips(AdminUserDetailModel::featureChips(*detail, texts)), 8));
    header("admin_detail_section_activity");
    const QList<AdminChartSeries> series = _series();
    _legend = new AdminChartLegend;
    _legend->setSeries(series);
    blocks->addWidget(_legend);
    // Without days only the legend is shown and _chart stays null, which refresh() checks for.
    if (!detail->daily.isEmpty()) {
        AdminLineChart::Inputs inputs;
        for (const AdminUserDay &day : detail->daily)
            inputs.days.append(day.day);
        inputs.series = series;
        // Taken from the model, so a body rebuilt for a new look still shows the hovered day.
        inputs.hoverIndex = _model->hoverIndex();
        inputs.height = chartHeight;
        // The report goes to the model, whose changed signal brings the index back through
        // refresh(). A repeated index ends there, because the model emits nothing for an equal
        // value. The guarded pointer turns a report into nothing once the model is gone.
        inputs.onHover =
            [model = QPointer<AdminUserDetailModel>(_model)](std::optional<qsizetype> index) {
                if (model)
                    model->setHoverIndex(index);
            };
        _chart = new AdminLineChart(std::move(inputs));
        _chart->setObjectName(QStringLiteral("adminDetailChart"));
        blocks->addWidget(_chart);
    }
    _body = new AdminDialogScroll(column, bodyShare);
    _body->setObjectName(QStringLiteral("adminDetailBody"));
    // Inserts the body just before the spinner block. If that block is at index 2, the body takes
    // 2 and the block moves to 3; a rebuilt body then takes 3, behind the hidden old one. The cast
    // relies on the frame's layout being a QVBoxLayout.
    static_cast<QVBoxLayout *>(frame()->layout())
        ->insertWidget(frame()->layout()->indexOf(_loading), _body);
}

// Safe to repeat: it derives everything from the model and the current look, and builds only when
// the body is missing or its look is outdated.
void AdminUserDetailDialog::refresh()
{
    const KitLook &kit = look();
    const AdminUserDetailModel &model = *_model;
    _close->setText(kit.text(QStringLiteral("admin_close")));
    frame()->titleLabel()->setText(AdminUserDetailModel::title(model.user(), kit.translator()));
    _spinner->setColor(kit.accent);
    // Loading ends on failure too, so the spinner gives way either to the body or to the error set
    // next.
    _loading->setVisible(model.isLoading());
    frame()->setError(model.error());
    if (model.detail()) {
        // A new hovered day only moves the chart's read-out; the rest stays as it is.
        if (!_body || _builtLook != kit)
            _build();
        else if (_chart)
            _chart->setHoverIndex(model.hoverIndex());
    }
    // The body, the spinner or the error may have changed the size hint, so the surrounding layout
    // has to ask for it again.
    updateGeometry();
}
