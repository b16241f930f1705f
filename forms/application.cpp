// SPDX-License-Identifier: MIT
// Application-wide set-up: fonts, locale, Qt's own translation, the
// accessibility of plain windows, the icon and the default font.
#include "forms/application.h"

#include "forms/faces.h"
#include "forms/pictures.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QTranslator>
#include <QWidget>

#include <iterator>
#include <memory>

namespace forms {

namespace {

QLocale japanese()
{
    return QLocale(QLocale::Japanese, QLocale::Japan);
}

// Texts the file dialog shows that Qt 6.4's Japanese translation lacks: the
// type of a folder moved to a class of its own and was not translated anew.
class MissingQtTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") == 0) {
            if (qstrcmp(sourceText, "Folder") == 0)
                return QStringLiteral("フォルダー");
            if (qstrcmp(sourceText, "Drive") == 0)
                return QStringLiteral("ドライブ");
        }
        return QString();  // the next translator answers
    }
};

// Qt's own texts (the file dialog, the menu of every text box, the calendar's
// tooltips) come from its translation files; without one they are English,
// whatever the user's locale says. The program speaks Japanese only.
void installQtTranslation()
{
    const QString name = QStringLiteral("qtbase_ja");
    if (qApp->findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly))
        return;  // already in place
    auto loaded = std::make_unique<QTranslator>();
    if (!loaded->load(japanese(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;  // not installed: Qt's texts stay English, nothing else changes
    QTranslator *translator = loaded.release();
    translator->setParent(qApp);
    translator->setObjectName(name);
    QCoreApplication::installTranslator(translator);
    // Installed last, asked first.
    QCoreApplication::installTranslator(new MissingQtTexts(translator));
}

// Qt reports a top-level plain QWidget as a "filler", so a screen reader does
// not announce the splash, the countdown or the description window as
// windows. Main windows and dialogs Qt reports properly itself.
QAccessibleInterface *plainWindowAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // Asked once per class up the hierarchy: answer for the object's own class.
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (!widget->isWindow() || widget->windowType() != Qt::Window || qobject_cast<QMainWindow *>(widget)
        || qobject_cast<QDialog *>(widget))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void setUpApplication()
{
    installFontSubstitutions();
    // The calendar's month and weekday names follow the default locale; the
    // machine may have no Japanese locale at all.
    QLocale::setDefault(japanese());
    installQtTranslation();
    QAccessible::installFactory(plainWindowAccessible);  // Qt keeps one of each
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::setWindowIcon(clockIcon(0));
    QApplication::setFont(font(faces::PGothic, 9));
}

void installFontSubstitutions()
{
    // fontconfig maps none of these names (it answers DejaVu Sans, whose Latin
    // letters and spacing then mix with fallback kana); the IPA faces are the
    // matching fixed-pitch gothic, proportional gothic and proportional mincho.
    // Qt only substitutes a face that is absent, so a real one would still win.
    // A Windows without the Japanese names (another language's, or Wine) may
    // still have the same faces under their English names, or the Japanese
    // faces of later Windows versions.
    QFont::insertSubstitutions(faces::Gothic,
                               {QStringLiteral("IPAGothic"), QStringLiteral("MS Gothic"),
                                QStringLiteral("BIZ UDGothic"), QStringLiteral("Yu Gothic")});
    QFont::insertSubstitutions(faces::PGothic,
                               {QStringLiteral("IPAPGothic"), QStringLiteral("MS PGothic"),
                                QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI")});
    QFont::insertSubstitutions(
        faces::PMincho,
        {QStringLiteral("IPAPMincho"), QStringLiteral("MS PMincho"), QStringLiteral("Yu Mincho")});
}

}  // namespace forms
