#ifndef K_CONTENTTEXT_H
#define K_CONTENTTEXT_H
//------------------------------------------------------------------------------
/**
    Numbers as the content writers put them into text files: the shortest
    decimal text that reads back as the same float, without an exponent
    (integer readers stop at an 'e'), the same in every locale. Vectors are
    their numbers joined by single blanks, as tables and level files expect.
    Text files are written in one piece with the bytes as they stand.
*/
#include <initializer_list>
#include <string>

/// "2.5", "-0.1", "10000".
std::string kFloatText(float value);
/// "1 2 3".
std::string kVectorText(std::initializer_list<float> values);
/// Writes the text as the whole file; false when that fails.
bool kSaveText(const std::string& path, const std::string& text);

#endif
