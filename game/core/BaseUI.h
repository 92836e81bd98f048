#pragma once
// The common root of the game's own screen classes; carries nothing.
class BaseUI {};
