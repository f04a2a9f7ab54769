// SPDX-License-Identifier: MIT
#include "fonts/open_face_freetype.h"

#ifdef _WIN32
#include "base/windows_text.h"

#include <cstdio>
#include <new>
#endif

namespace fonts::detail {

#ifdef _WIN32

namespace {

// Opens a font file as a FreeType face. On Windows the file is opened by its wide name and wrapped
// in a stream record whose descriptor carries the FILE pointer: FreeType reads through ReadStream,
// and CloseStream ends both the file and the record. Elsewhere FT_New_Face gets the path as it is.
unsigned long ReadStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    auto* file = static_cast<std::FILE*>(stream->descriptor.pointer);
    if (_fseeki64(file, static_cast<long long>(offset), SEEK_SET) != 0) {
        return 0;
    }
    // FreeType seeks by asking for no bytes, and takes any other 0 as an error.
    return count == 0 ? 0 : static_cast<unsigned long>(std::fread(buffer, 1, count, file));
}

void CloseStream(FT_Stream stream) {
    std::fclose(static_cast<std::FILE*>(stream->descriptor.pointer));
    delete stream;
}

} // namespace

FT_Error OpenFace(FT_Library library, const std::string& path, FT_Long index, FT_Face* face) {
    std::FILE* file = _wfopen(base::WideFromUtf8(path).c_str(), L"rb");
    if (file == nullptr) {
        return FT_Err_Cannot_Open_Resource;
    }
    long long size = -1;
    // Leaves the file position at the end, which does no harm: ReadStream seeks to an absolute
    // offset before it reads.
    if (_fseeki64(file, 0, SEEK_END) == 0) {
        size = _ftelli64(file);
    }
    // A failed seek or tell leaves a negative size. The upper bound is there because unsigned long
    // has 32 bits on Windows: a file of 0x100000000 bytes would get size 0 from the cast below.
    if (size < 0 || static_cast<unsigned long long>(size) > 0xFFFFFFFFULL) {
        std::fclose(file);
        return FT_Err_Cannot_Open_Stream;
    }
    auto* stream = new (std::nothrow) FT_StreamRec{};
    if (stream == nullptr) {
        std::fclose(file);
        return FT_Err_Out_Of_Memory;
    }
    stream->size = static_cast<unsigned long>(size);
    stream->descriptor.pointer = file;
    stream->read = ReadStream;
    stream->close = CloseStream;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    // FreeType closes the stream (CloseStream) when the face goes, and when opening fails.
    return FT_Open_Face(library, &args, index, face);
}

#else

FT_Error OpenFace(FT_Library library, const std::string& path, FT_Long index, FT_Face* face) {
    return FT_New_Face(library, path.c_str(), index, face);
}

#endif

} // namespace fonts::detail
