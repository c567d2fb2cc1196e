#ifndef K_DEVICEFIXTURE_H
#define K_DEVICEFIXTURE_H
//------------------------------------------------------------------------------
/**
    An input server for device tests that feed the devices directly, with
    helpers that read back what a frame emitted.
*/
#include "kinputfixture.h"
#include "kernel/kenv.h"

#include <string>
#include <vector>

class kDeviceFixture : public kInputFixture
{
protected:
    kDeviceFixture()
    {
        this->NewServer();
        this->devs = this->kernel->Lookup("/sys/share/input/devs");
    }

    /// The values of every AxisMoved event of a value index, in order.
    std::vector<float> AxisValues(int deviceId, int index) const
    {
        std::vector<float> values;
        for (kInputEvent* e = this->input->FirstEvent(); e; e = this->input->NextEvent(e)) {
            if (kInputEvent::AxisMoved == e->GetType() && deviceId == e->GetDeviceId() &&
                index == e->GetIndex()) {
                values.push_back(e->GetAxisValue());
            }
        }
        return values;
    }

    /// The last value of a value index in this frame; -1 when none came.
    float LastValue(int deviceId, int index) const
    {
        std::vector<float> values = this->AxisValues(deviceId, index);
        return values.empty() ? -1.0f : values.back();
    }

    /// The button events of the frame as "d3 u3 ...".
    std::string Buttons(int deviceId) const
    {
        std::string s;
        for (kInputEvent* e = this->input->FirstEvent(); e; e = this->input->NextEvent(e)) {
            if (deviceId != e->GetDeviceId()) {
                continue;
            }
            if (kInputEvent::ButtonDown == e->GetType() || kInputEvent::ButtonUp == e->GetType()) {
                s += s.empty() ? "" : " ";
                s += (kInputEvent::ButtonDown == e->GetType()) ? 'd' : 'u';
                s += std::to_string(e->GetIndex());
            }
        }
        return s;
    }

    /// The descriptor of a channel below "/sys/share/input/devs", "" when
    /// there is none.
    std::string Channel(const std::string& path) const
    {
        kRoot* o = this->kernel->Lookup(("/sys/share/input/devs/" + path).c_str());
        const char* s = o ? static_cast<kEnv*>(o)->GetS() : nullptr;
        return s ? s : "";
    }

    int CountChannels(const std::string& device) const
    {
        kRoot* o = this->kernel->Lookup(("/sys/share/input/devs/" + device + "/channels").c_str());
        int n = 0;
        for (kRoot* c = o ? o->GetHead() : nullptr; c; c = c->GetSucc()) {
            n++;
        }
        return n;
    }

    kRoot* devs = nullptr;
};

#endif
