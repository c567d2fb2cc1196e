#ifndef K_GUITICKERWIDGET_H
#define K_GUITICKERWIDGET_H
//------------------------------------------------------------------------------
/**
    @class kGuiTickerWidget
    Scrolls one line of text across the screen from the widget's right
    edge to the left, at the scroll speed (screen widths per time-server
    second), from the last Restart until the text's end has left the screen
    at the left. It draws nothing until it is restarted, and only the text.
*/
#include "gui/kguitextlabel.h"

class kGuiTickerWidget : public kGuiTextLabel
{
public:
    kGuiTickerWidget();
    ~kGuiTickerWidget() override;

    /// Also measures the text again.
    void SetText(const char* text) override;
    bool Render() override;

    /// Scrolling starts now.
    void Restart();
    bool IsFinished() const;
    /// Asserts speed > 0.
    void SetScrollSpeed(float speed);
    float GetScrollSpeed() const;

    /// The class module of kguitickerwidget.
    static const kClassModule Module;
    /// The script commands of kguitickerwidget.
    static void InitCmds(kClass* cl);

private:
    float scrollSpeed;
    double startTime;
    vector2 textExtent;
    bool extentDirty;
    bool finished;
    bool restartPending;
};

//------------------------------------------------------------------------------
inline bool kGuiTickerWidget::IsFinished() const
{
    return this->finished;
}

inline float kGuiTickerWidget::GetScrollSpeed() const
{
    return this->scrollSpeed;
}

#endif
