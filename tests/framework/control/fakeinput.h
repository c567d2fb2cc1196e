/*
 * Answers input queries from two plain containers a test fills; a button counts as pressed exactly
 * when its name is in the set.
 */
#ifndef TOLL_TEST_CONTROL_FAKEINPUT_H
#define TOLL_TEST_CONTROL_FAKEINPUT_H
//------------------------------------------------------------------------------
/**
    An input server whose buttons and sliders a test sets.
*/
#include "input/server.h"

#include <map>
#include <set>
#include <string>

class FakeInput : public Input::Server
{
public:
    bool GetButton(const char* name) const override { return this->buttons.count(name) > 0; }
    float GetSlider(const char* name) const override
    {
        const auto it = this->sliders.find(name);
        // A slider that was never set reads as 0.
        return it == this->sliders.end() ? 0.0f : it->second;
    }

    std::set<std::string> buttons;
    std::map<std::string, float> sliders;
};

#endif
