#pragma once

#include "fakes.h"
#include "platform/encoding.h"
#include "renamer/commandContext.h"
#include "renamer/fileList.h"

#include <string>
#include <vector>

namespace quillet::testing {

/// Everything a command of the main window works on, made of fakes, with the list in between.
struct CommandWorld {
    FileList list;
    FakeListView view;
    ScriptedDesktop desktop;
    FixedLengthBoxes boxes;
    CommonDialog dialog;
    CommandContext context{list, view, desktop, boxes, dialog};

    /// The records' old names in list order.
    std::vector<Text> oldNames() const
    {
        std::vector<Text> names;
        for (int position = 1; position <= list.count(); ++position)
            names.push_back(list.at(position).oldName);
        return names;
    }
    /// The records one a line, for failure messages.
    std::string describe() const
    {
        std::string out;
        for (int position = 1; position <= list.count(); ++position) {
            const FileRecord& record = list.at(position);
            out += "  " + std::to_string(position) + " " + record.fullPath + " [" + record.newName + "] "
                   + std::to_string(static_cast<int>(record.status)) + "\n";
        }
        return out;
    }
};

}  // namespace quillet::testing
