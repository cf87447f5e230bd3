// analyseSms on arbitrary UTF-16, unpaired surrogates included, against the reference that
// goes one character at a time.
#include "fuzz_support.h"
#include "logic/sms.h"
#include "tests/logic/sms_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::u16string text = velmora::fuzz::utf16FromBytes(data, size);
    FUZZ_CHECK(velmora::analyseSms(text) == velmora::reference::analyseSms(text));
    return 0;
}
