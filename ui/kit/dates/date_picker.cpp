#include "dates/date_picker.h"

#include "app_material_localizations_delegate.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

void CalendarDatePicker::pickDate(QWidget *parent, const DatePickRequest &request, Answer answer)
{
    const MaterialLocalizations &texts = AppMaterialLocalizationsDelegate::load(
        request.german ? QStringLiteral("de") : QStringLiteral("en"));
    auto *dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(texts.datePickerHelpText());
    dialog->setWindowModality(Qt::WindowModal);
    auto *column = new QVBoxLayout(dialog);
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setLocale(request.german ? QLocale(QLocale::German, QLocale::Germany)
                                       : QLocale(QLocale::English, QLocale::UnitedKingdom));
    calendar->setFirstDayOfWeek(texts.firstDayOfWeekIndex() == 1 ? Qt::Monday : Qt::Sunday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setDateRange(request.first, request.last);
    calendar->setSelectedDate(request.initial);
    column->addWidget(calendar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(texts.cancelButtonLabel());
    column->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    // The answer is owned by the dialog's connection and runs once, when the dialog closes.
    auto shared = std::make_shared<Answer>(std::move(answer));
    QObject::connect(dialog, &QDialog::finished, dialog, [calendar, shared](int result) {
        if (*shared)
            (*shared)(result == QDialog::Accepted ? std::optional<QDate>(calendar->selectedDate())
                                                  : std::nullopt);
    });
    dialog->open();
    calendar->setFocus();
}

DatePicker &CalendarDatePicker::shared()
{
    static CalendarDatePicker picker;
    return picker;
}
