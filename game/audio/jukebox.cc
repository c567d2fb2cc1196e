#include "game/audio/jukebox.h"

TOLL_IMPLEMENT_RTTI(Jukebox, Foundation::RefCounted)

Jukebox* Jukebox::Singleton = 0;
const char* Jukebox::TableFileName = "data:tables/sound.xml";

Jukebox::Jukebox() :
    isOpen(false)
{
    k_assert2(0 == Singleton, "0 == Singleton");
    Singleton = this;
}

Jukebox::~Jukebox()
{
    if (this->isOpen) {
        this->Close();
    }
    Singleton = 0;
}

Jukebox*
Jukebox::Instance()
{
    k_assert2(0 != Singleton, "0 != Jukebox::Singleton");
    return Singleton;
}

bool Jukebox::HasInstance() { return 0 != Singleton; }
bool Jukebox::Open() { this->isOpen = true; return true; }
void Jukebox::Close() { this->isOpen = false; }
int Jukebox::FindSound(const char*) const { return -1; }
void Jukebox::Play(const char*) {}
void Jukebox::Stop(const char*) {}
bool Jukebox::IsPlaying(const char*) { return false; }
void Jukebox::Update() {}
void Jukebox::StopAll() {}
kSound3* Jukebox::GetSound(int index) const { return this->sounds[index].Get(); }
bool Jukebox::ParseSoundTable() { return true; }
int Jukebox::FindRequested(const char*) { return -1; }
