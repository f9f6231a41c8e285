/*
 * Shows a modal Qt dialog for picking a file and hands the chosen path back through the
 * CommonDialog it was given. openFileDialog takes the title, filters and initial name from that
 * object and has nameFiltersOf turn the filter text into Qt's form. The object is written only
 * after a confirmed choice, so a cancelled call keeps the earlier path.
 */
#include "openFileDialog.h"

#include "componentStyle.h"

#include <QApplication>
#include <QFileDialog>

namespace quillet {

QStringList nameFiltersOf(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(u'|');
    // Parts go in pairs, and a last one without a partner is dropped: "Text|*.txt;*.log|All" gives
    // just "Text (*.txt *.log)".
    for (qsizetype at = 0; at + 1 < parts.size(); at += 2) {
        QStringList patterns = parts[at + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QStringLiteral("*.*"))
                pattern = QStringLiteral("*");
        }
        filters << parts[at] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

bool openFileDialog(CommonDialog& dialog)
{
    // Read before the dialog takes the activation, so that it can go back to this window
    // afterwards, confirmed or not.
    QWidget* active = QApplication::activeWindow();
    QFileDialog fileDialog(nullptr, displayText(dialog.title));
    fileDialog.setWindowModality(Qt::ApplicationModal);
    fileDialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Each entry shows its display text alone, as the filter text gives it.
    fileDialog.setOption(QFileDialog::HideNameFilterDetails, true);
    fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
    fileDialog.setFileMode(dialog.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = nameFiltersOf(displayText(dialog.filter));
    if (!filters.isEmpty()) {
        fileDialog.setNameFilters(filters);
        fileDialog.selectNameFilter(filters.first());
    }
    if (!dialog.fileName.empty())
        fileDialog.selectFile(displayText(dialog.fileName));

    const bool confirmed = fileDialog.exec() == QDialog::Accepted && !fileDialog.selectedFiles().isEmpty();
    if (active)
        active->activateWindow();
    if (!confirmed)
        return false;
    const auto chosen = textOf(fileDialog.selectedFiles().first());
    if (!chosen || chosen->empty())
        return false;
    dialog.fileName = *chosen;
    return true;
}

}  // namespace quillet
