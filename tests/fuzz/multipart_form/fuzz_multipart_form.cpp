// A form upload's body: never a crash, and a form that is read holds each part's bytes as they
// stand between its headers and the next delimiter.
#include "fuzz_input.h"
#include "storage/multipart_form.h"

using namespace wexo::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first line names the boundary, as a client's content type would.
    const qsizetype newline = body.indexOf('\n');
    if (newline < 0)
        return 0;
    const auto boundary =
        MultipartForm::boundaryOf("multipart/form-data; boundary=" + body.left(newline));
    if (!boundary)
        return 0;
    const auto form = MultipartForm::parse(body.mid(newline + 1), *boundary);
    if (!form)
        return 0;
    for (const MultipartForm::Part &part : form->parts)
        fuzz_input::require(!part.data.contains("\r\n--" + *boundary),
                            "no part runs across a delimiter");
    if (const MultipartForm::Part *file = form->file())
        fuzz_input::require(file->fileName || file->name.isEmpty(), "the file is a file part");
    return 0;
}
