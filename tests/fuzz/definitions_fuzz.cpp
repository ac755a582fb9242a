// "Definitions.ini": any content changes only what it may (values that are
// whole numbers in range), and the table it leaves writes a file that reads
// back to the same table.
#include "fuzz_harness.h"
#include "fuzz_file.h"
#include "platform/temp_dir.h"
#include "type_table_image.h"

#include "objects/definitions_ini.h"
#include "objects/object_type_table.h"

#include <cstdlib>
#include <memory>

namespace {

ObjectTypeServices Services(const std::filesystem::path& folder)
{
    ObjectTypeServices s;
    s.DefinitionsDir = [folder] { return folder.string() + "/"; };
    s.RitualText = [](int r) { return "Ritual " + std::to_string(r); };
    return s;
}

// The table each input reads into, and its records as the table was made,
// put back before every input.
struct FuzzTable {
    ObjectTypeTable table;
    TypeTableImage made;

    static FuzzTable& Get(const std::filesystem::path& folder)
    {
        static FuzzTable fuzz(folder);
        return fuzz;
    }

private:
    explicit FuzzTable(const std::filesystem::path& folder) : table(Services(folder)), made(table)
    {
        g_fuzzInputState = [] { return TypeTableImage::Bytes(Get({}).table); };
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path file = WriteFuzzFile("Definitions.ini", data, size);
    FuzzTable& fuzz = FuzzTable::Get(file.parent_path());
    fuzz.made.RestoreTo(fuzz.table);
    ReadDefinitionsFile(fuzz.table, file);
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    TempDir dir;
    ObjectTypeTable table(Services(dir.Path()));
    table.WriteDefinitions();
    const std::string text = TempDir::Read(dir / "Definitions.ini");
    return {std::vector<uint8_t>(text.begin(), text.end())};
}
