/*
 * Looks up the factory exported by the player module and wraps the raw pointer it returns, so the
 * caller owns the player.
 */
#include "sale/forms/MoviePlayer.h"

#include "core/forms/ProgramModule.h"

std::unique_ptr<MoviePlayer> CreateMoviePlayer(QWidget* parent, std::function<void()> onError) {
    using CreateFn = MoviePlayer* (*)(QWidget*, std::function<void()>*);
    auto create = reinterpret_cast<CreateFn>(
        ProgramModuleSymbol("quorin_dualplayer", "quorinCreateMoviePlayer"));
    if (!create) return nullptr;
    return std::unique_ptr<MoviePlayer>(create(parent, &onError));
}
