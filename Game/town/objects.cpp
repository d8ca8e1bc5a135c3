/*
 * Joins the object declarations of the town's rooms into one list, built on the first request and
 * copied out on each. The order of the calls in the constructor is the order of the list.
 */
#include "Game/town/hospital_topics_a.h"
#include "Game/town/hospital_topics_b.h"
#include "Game/town/slaughter_house_topics.h"
#include "Game/town/topic_room.h"
#include "Game/town/town.h"

namespace game {

namespace town {
namespace {
struct Town {
    std::vector<ObjectDecl> objects;
    Town() {
        addEntrances(objects);
        addSlaughterVideo(objects);
        addVeterinaryTopics(objects);
        addHospitalDiagnosisAndRiskFactors(objects);
        addHospitalTreatmentAndPrevention(objects);
        addMeatInspection(objects);
    }
};
const Town& all() {
    static const Town t;
    return t;
}
}  // namespace
}  // namespace town

std::vector<ObjectDecl> townObjects() { return town::all().objects; }
// The town's rooms register no room code here, so the list is empty.
std::vector<RoomCodeDecl> townRoomCodes() { return {}; }

}  // namespace game
