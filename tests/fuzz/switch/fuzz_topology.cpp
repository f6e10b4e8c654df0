// The layout reply: the two characters after "01B" to "04B" and the cell they name.

#include "layout/topology.h"
#include "tests/fuzz/switch/fuzz_check.h"
#include "tests/fuzz/switch/fuzz_input.h"

#include <cstdint>
#include <stdexcept>

namespace {

void check_cell(const QByteArray &position)
{
    try {
        const Grid_cell cell = topology::position_to_cell(position);
        FUZZ_CHECK(cell.name.isEmpty());
        // A cell number names a cell of the grid, or one that the window refuses.
        if (cell.inside_grid()) {
            const Grid_cell again =
                topology::position_to_cell(topology::cell_to_position(cell).toUtf8());
            FUZZ_CHECK(again.row == cell.row && again.column == cell.column);
        }
    } catch (const std::invalid_argument &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool any_text = input.ConsumeBool();
    const QByteArray reply = remaining_text(input);

    for (const char *key : {"04B", "03B", "02B", "01B"}) {
        const qsizetype at = reply.indexOf(key);
        QByteArray line = at < 0 ? QByteArray() : reply.mid(at + 3);
        if (line.indexOf('\n') >= 0)
            line.truncate(line.indexOf('\n'));
        QByteArray position;
        try {
            position = topology::position_after_key(key, reply);
        } catch (const std::out_of_range &) {
            FUZZ_CHECK(line.size() < 2);
            continue;
        }
        FUZZ_CHECK(position == line.left(2) && position.size() == 2);
        check_cell(position);
    }
    // The decoding takes at most two characters; the cell reader alone
    // accepts any text.
    if (any_text)
        check_cell(reply);
    return 0;
}
