// The command builders with arbitrary field texts: what they return must fit
// the switch's buffers (99 bytes for the Submit, 49 for the settings-file form).

#include "switch/command_text.h"
#include "tests/fuzz/switch/fuzz_check.h"
#include "tests/fuzz/switch/fuzz_input.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int n = input.ConsumeIntegral<int>();
    const QByteArray marker = consume_text(input, 8);
    const QByteArray x = consume_text(input, 64);
    const QByteArray y = consume_text(input, 64);
    const QByteArray name = remaining_text(input);

    const QByteArray submit = command_text::custom_movement_submit_command(marker, x, y, name);
    FUZZ_CHECK(submit.size() <= 99);
    FUZZ_CHECK(submit.startsWith("//MM C") && !submit.contains('\0'));

    const QByteArray file_form = command_text::custom_movement_file_command(n, x, y, name);
    FUZZ_CHECK(file_form.size() <= 49);
    FUZZ_CHECK(file_form.startsWith("//MM C") && !file_form.contains("  "));
    FUZZ_CHECK(!file_form.contains('\0'));

    // What the writer sends: the text and one carriage return, byte for byte.
    QByteArray command = name;
    FUZZ_CHECK(command_text::command_to_bytes(command) == name + '\r');
    QString text = QString::fromUtf8(name);
    FUZZ_CHECK(command_text::qstring_command_to_bytes(text) == QString::fromUtf8(name).toUtf8() + '\r');
    FUZZ_CHECK(command_text::string_to_hex(x).size() == 2 * x.size());
    FUZZ_CHECK(command_text::append_number(QString::fromUtf8(marker), n).endsWith(QString::number(n)));
    return 0;
}
