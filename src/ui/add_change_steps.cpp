// The five panels of the entry wizard; their logic is in add_change_window.cpp.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/add_change_window.h"
#include "ui/widgets/file_dialog_filter.h"
#include "ui/widgets/form_parts.h"
#include "ui/widgets/image_label.h"

namespace tw {

namespace {

// The length limit applied by NewEdit; the date field has an input mask instead and does not go
// through NewEdit.
constexpr int kMaxField = 255;

QLineEdit* NewEdit(QWidget* parent, const char* name) {
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setMaxLength(kMaxField);
    return edit;
}

// The panel has no parent here; addWidget in CreateControls gives it the stacked widget as owner.
QWidget* NewStepPanel(const char* name) {
    auto* panel = new QWidget;
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

// A summary value: plain text, cut at the window's width, whole in the tooltip.
QLabel* NewSummaryValue(QWidget* parent, const char* name) {
    QLabel* label = NewLabel(parent, name, QString());
    label->setTextFormat(Qt::PlainText);
    // The Ignored horizontal policy lets the layout give the label less width than its text needs,
    // which is what cuts a long value at the window's edge.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

}  // namespace

// Builds the basics page: a name row with the sex choice beside it, the date with two hints,
// e-mail, remark, and the event group. Grid rows 0 to 5 hold the controls, and row 6 stretches.
QWidget* TfAddChange::CreateStep0() {
    QWidget* panel = NewStepPanel("Mitte_Step0");
    name_ = NewEdit(panel, "Step0_Name");
    sex_ = Named(new QComboBox(panel), "Step0_Sex");
    // The item order gives indexes 0 unknown, 1 male and 2 female, the same numbers TakeOverStep
    // stores in entry.Sex. Index -1, set by ResetControls, shows the placeholder.
    sex_->addItems({QStringLiteral("unbekannt"), QString::fromUtf8("männlich"), QStringLiteral("weiblich")});
    sex_->setPlaceholderText(QStringLiteral("Geschlecht"));
    // The controls without a caption of their own are named for screen readers (and translated).
    sex_->setAccessibleName(QStringLiteral("Geschlecht"));
    date_ = Named(new QLineEdit(panel), "Step0_Date");
    // Blanks stand where nothing was typed, so that the completion of day, month and century
    // sees the positions as typed.
    date_->setInputMask(QStringLiteral("00.00.0000; "));
    // One digit wider than the mask's ten characters, plus 12 pixels of frame.
    date_->setFixedWidth(date_->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    QLabel* format = NewLabel(panel, "Step0_lFormat", QStringLiteral("Tag.Monat.Jahr"));
    // The WhatsThis cursor marks the label as clickable; a left click on it reaches
    // Step0_lUnbekanntClick through eventFilter.
    unknown_year_ = NewLabel(panel, "Step0_lUnbekannt", QStringLiteral("Unbekanntes Jahr = 9999 "));
    unknown_year_->setCursor(Qt::WhatsThisCursor);
    unknown_year_->installEventFilter(this);
    email_ = NewEdit(panel, "Step0_Email");
    remark_edit_ = NewEdit(panel, "Step0_Remark");

    // The two hints sit under the date in a smaller type.
    QFont small = format->font();
    // Example: a 9-point font becomes 7.65 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    format->setFont(small);
    unknown_year_->setFont(small);
    auto* hints = new QHBoxLayout;
    hints->addWidget(format);
    hints->addSpacing(12);
    hints->addWidget(unknown_year_);
    hints->addStretch(1);

    auto* event_box = Named(new QGroupBox(QStringLiteral("Ereignis * "), panel), "Step0_gEreignis");
    birthday_ = Named(new QRadioButton(QStringLiteral("Geburtstag"), event_box), "Step0_Birthday");
    marriage_ = Named(new QRadioButton(QStringLiteral("Hochzeitstag"), event_box), "Step0_Marriage");
    // The radio button has no caption; the edit beside it names the user's own event, so both
    // carry accessible names.
    user_ = Named(new QRadioButton(QString(), event_box), "Step0_User");
    user_event_ = NewEdit(event_box, "Step0_UserEvent");
    user_->setAccessibleName(QStringLiteral("Eigenes Ereignis"));
    user_event_->setAccessibleName(QStringLiteral("Name des eigenen Ereignisses"));
    auto* events = new QHBoxLayout(event_box);
    events->setContentsMargins(6, 2, 6, 4);
    events->addWidget(birthday_);
    events->addWidget(marriage_);
    events->addWidget(user_);
    events->addWidget(user_event_, 1);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(10, 6, 10, 4);
    grid->setVerticalSpacing(4);
    grid->addWidget(NewBuddyLabel(panel, "Step0_lName", QStringLiteral("Name *"), name_), 0, 0);
    auto* name_row = new QHBoxLayout;
    name_row->addWidget(name_, 1);
    name_row->addWidget(sex_);
    grid->addLayout(name_row, 0, 1);
    grid->addWidget(NewBuddyLabel(panel, "Step0_lDate", QStringLiteral("Datum *"), date_), 1, 0);
    grid->addWidget(date_, 1, 1, Qt::AlignLeft);
    grid->addLayout(hints, 2, 1);
    grid->addWidget(NewBuddyLabel(panel, "Step0_lEmail", QStringLiteral("E-Mail"), email_), 3, 0);
    grid->addWidget(email_, 3, 1);
    grid->addWidget(NewBuddyLabel(panel, "Step0_lRemark", QStringLiteral("Kommentar"), remark_edit_), 4, 0);
    grid->addWidget(remark_edit_, 4, 1);
    grid->addWidget(event_box, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);

    // One connection is enough: the three radio buttons share a group box and are exclusive, so
    // choosing birthday or marriage unchecks user_, which emits toggled as well.
    connect(user_, &QRadioButton::toggled, this, &TfAddChange::ApplyEnabling);
    return panel;
}

// Builds the reminder-times page: the standard box above a 3 by 3 grid of day boxes.
QWidget* TfAddChange::CreateStep1() {
    QWidget* panel = NewStepPanel("Mitte_Step1");
    times_standard_ =
        Named(new QCheckBox(QString::fromUtf8("Immer aus den Standardoptionen übernehmen"), panel),
              "Step1_Standard");
    auto* when = Named(new QGroupBox(QStringLiteral("Wann erinnern"), panel), "Step1_gWann");
    // Entry i of boxes becomes days_[i], and DayElement(i) maps that index to the reminder
    // element. The order must therefore run d0, d1, d2, d5, d7, d10, d14, d21, d28, while row and
    // column place each box in its column.
    const struct {
        const char* name;
        const char* caption;
        int row, column;
    } boxes[] = {
        // Columns of growing distance: days, about a week, weeks.
        {"Step1_d0", "An dem Tag", 0, 0},         {"Step1_d1", "Am Tag davor", 1, 0},
        {"Step1_d2", "Zwei Tage davor", 2, 0},    {"Step1_d5", "Fünf Tage davor", 0, 1},
        {"Step1_d7", "Eine Woche davor", 1, 1},   {"Step1_d10", "Zehn Tage davor", 2, 1},
        {"Step1_d14", "Zwei Wochen davor", 0, 2}, {"Step1_d21", "Drei Wochen davor", 1, 2},
        {"Step1_d28", "Vier Wochen davor", 2, 2},
    };
    auto* grid = new QGridLayout(when);
    // The loop is bounded by days_, so boxes needs at least that many entries.
    for (size_t i = 0; i < days_.size(); ++i) {
        days_[i] = Named(new QCheckBox(QString::fromUtf8(boxes[i].caption), when), boxes[i].name);
        grid->addWidget(days_[i], boxes[i].row, boxes[i].column);
    }
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 8, 10, 4);
    layout->addWidget(times_standard_);
    layout->addWidget(when);
    layout->addStretch(1);
    // While the standard box is checked, ApplyEnabling disables the day boxes.
    connect(times_standard_, &QCheckBox::toggled, this, &TfAddChange::ApplyEnabling);
    return panel;
}

// Builds the channels page: the standard box above a group with the channel boxes on the left and
// the mail fields on the right.
QWidget* TfAddChange::CreateStep2() {
    QWidget* panel = NewStepPanel("Mitte_Step2");
    options_standard_ =
        Named(new QCheckBox(QString::fromUtf8("Immer aus den Standardoptionen übernehmen"), panel),
              "Step2_Standard");
    auto* how = Named(new QGroupBox(QStringLiteral("Wie erinnern"), panel), "Step2_gWie");
    sound_ = Named(new QCheckBox(QStringLiteral("Sound abspielen"), how), "Step2_Sound");
    keyboard_ = Named(new QCheckBox(QStringLiteral("Tastaturblinken"), how), "Step2_Keyboard");
    speech_ = Named(new QCheckBox(QStringLiteral("Sprachausgabe"), how), "Step2_Speach");
    send_mail_ = Named(new QCheckBox(QStringLiteral("E-Mail versenden"), how), "Step2_EMail");
    only_birthday_ =
        Named(new QCheckBox(QStringLiteral("Nur am Geburtstag"), how), "Step2_Email_OnlyBirthday");
    mail_to_ = NewEdit(how, "Step2_EMail_To");
    mail_from_ = NewEdit(how, "Step2_EMail_From");
    mail_subject_ = NewEdit(how, "Step2_EMail_Subject");
    edit_mail_ = Named(new QPushButton(QStringLiteral("Bearbeiten"), how), "Step2_bEdit");
    // Styled as a link; a left click reaches Step2_lHinweiseClick through eventFilter.
    hints_ = NewLabel(how, "Step2_lHinweise", QStringLiteral("Hinweise"));
    QFont underlined = hints_->font();
    underlined.setUnderline(true);
    hints_->setFont(underlined);
    QPalette blue = hints_->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    hints_->setPalette(blue);
    hints_->setCursor(Qt::PointingHandCursor);
    hints_->installEventFilter(this);

    auto* channels = new QVBoxLayout;
    channels->setSpacing(2);
    // only_birthday_ sits in the channel column, but ApplyEnabling ties it to the mail fields.
    for (QCheckBox* box : {sound_, keyboard_, speech_, send_mail_, only_birthday_}) channels->addWidget(box);
    channels->addStretch(1);
    auto* mail = NewMailFieldsGrid(how, mail_to_, mail_from_, mail_subject_, edit_mail_, hints_);
    auto* columns = new QHBoxLayout(how);
    columns->setContentsMargins(6, 2, 6, 4);
    columns->addLayout(channels);
    columns->addLayout(mail, 1);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 6, 10, 4);
    layout->setSpacing(4);
    layout->addWidget(options_standard_);
    layout->addWidget(how, 1);
    // The standard box and the mail box both change which controls ApplyEnabling enables.
    connect(options_standard_, &QCheckBox::toggled, this, &TfAddChange::ApplyEnabling);
    connect(send_mail_, &QCheckBox::toggled, this, &TfAddChange::ApplyEnabling);
    connect(edit_mail_, &QPushButton::clicked, this, &TfAddChange::Step2_bEditClick);
    return panel;
}

// Builds the picture page: two buttons beside a preview box.
QWidget* TfAddChange::CreateStep3() {
    QWidget* panel = NewStepPanel("Mitte_Step3");
    auto* choose = Named(new QPushButton(QString::fromUtf8("Bild auswählen"), panel), "Step3_bImage");
    auto* remove = Named(new QPushButton(QString::fromUtf8("Bild löschen"), panel), "Step3_bDelete");
    auto* preview_box = Named(new QGroupBox(QStringLiteral("Vorschau"), panel), "Step3_gVorschau");
    preview_ = Named(new TImageLabel(preview_box), "Step3_iImage");
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setMinimumSize(1, 1);
    // The minimum size of 1 by 1 and the Ignored policy keep a large picture from widening the
    // fixed-size window. The Resize filter rescales the picture to whatever size the label gets.
    preview_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    preview_->installEventFilter(this);
    (new QVBoxLayout(preview_box))->addWidget(preview_);
    // The filter string uses a description|patterns form; picture_chooser_ joins its NameFilters
    // with ";;" for QFileDialog.
    open_dialog_ = new TFileDialogFilter(
        this, QStringLiteral("Bilddateien (*.bmp; *.jpg; *.jpeg; *.png)|*.bmp;*.jpg;*.jpeg;*.png"));
    open_dialog_->setObjectName(QStringLiteral("Step3_OpenDialog"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(choose);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(10, 8, 10, 4);
    layout->addLayout(buttons);
    layout->addWidget(preview_box, 1);
    connect(choose, &QPushButton::clicked, this, &TfAddChange::Step3_bImageClick);
    connect(remove, &QPushButton::clicked, this, &TfAddChange::Step3_bDeleteClick);
    return panel;
}

// Builds the summary page: rows of labelled values with the reminder options and times below, and
// the picture on the right. FillStep(4) sets all the texts.
QWidget* TfAddChange::CreateStep4() {
    QWidget* panel = NewStepPanel("Mitte_Step4");
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    // Each row names its caption label, its caption text and its value label, and stores the value
    // label created by NewSummaryValue in the given member.
    AddValueRows(grid, panel,
                 {
                     {"Step4_lName", "Name:", "Step4_Name", &sum_name_},
                     {"Step4_lDate", "Datum:", "Step4_Date", &sum_date_},
                     {"Step4_lEMail", "E-Mail:", "Step4_EMail", &sum_email_},
                     {"Step4_lRemark", "Kommentar:", "Step4_Remark", &sum_remark_},
                     {"Step4_lEvent", "Ereignis:", "Step4_Event", &sum_event_},
                 },
                 NewSummaryValue);
    // Only the value column takes extra width, so the captions keep their natural size.
    grid->setColumnStretch(1, 1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(grid);
    texts->addWidget(NewLabel(panel, "Step4_lRememberOptions", QStringLiteral("Erinnerungsoptionen:")));
    sum_options_ = NewSummaryValue(panel, "Step4_RememberOptions");
    texts->addWidget(sum_options_);
    texts->addWidget(
        NewLabel(panel, "Step4_lRememberTimes", QStringLiteral("Erinnerungszeiten in Tagen davor:")));
    sum_times_ = NewSummaryValue(panel, "Step4_RememberTimes");
    texts->addWidget(sum_times_);
    QLabel* note =
        NewLabel(panel, "Step4_lNote", QStringLiteral("(Beim Speichern werden diese Optionen gespeichert)"));
    note->setWordWrap(true);
    QFont italic = note->font();
    italic.setItalic(true);
    note->setFont(italic);
    texts->addWidget(note);
    texts->addStretch(1);

    sum_image_ = Named(new TImageLabel(panel), "Step4_Image");
    // A fixed box, so ShowScaled in FillStep always scales the picture into the same size.
    sum_image_->setFixedSize(129, 169);
    sum_image_->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(10, 6, 10, 4);
    layout->addLayout(texts, 1);
    layout->addWidget(sum_image_, 0, Qt::AlignTop);
    return panel;
}

}  // namespace tw
